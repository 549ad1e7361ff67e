#pragma once

// Hands every binding unit's registrations to the registry; run at each
// scripting start-up, before the registry's driver.
void InstallScriptBindings();

// One per binding unit.
void InstallAnimationsBindings();
void InstallAnimationsClipBindings();
void InstallAnimationsCurveBindings();
void InstallBaseClassBindings();
void InstallDeviceBindings();
void InstallGraphicsBindings();
void InstallInputBindings();
void InstallMathBindings();
void InstallMirunEngineApplicationBindings();
void InstallMirunEngineAsyncOperationBindings();
void InstallMirunEngineBehaviourBindings();
void InstallMirunEngineCameraBindings();
void InstallMirunEngineComponentBindings();
void InstallMirunEngineDebugBindings();
void InstallMirunEngineGameObjectBindings();
void InstallMirunEngineLightBindings();
void InstallMirunEngineLightProbeGroupBindings();
void InstallMirunEngineLODGroupBindings();
void InstallMirunEngineMonoBehaviourBindings();
void InstallMirunEngineObjectBindings();
void InstallMirunEngineTransformBindings();
void InstallNewDynamicsBindings();
void InstallNewDynamicsColliderBindings();
void InstallNewDynamicsJointBindings();
void InstallNewDynamicsWheelAndClothBindings();
void InstallTerrainsColliderBindings();
void InstallUtilsBindings();
