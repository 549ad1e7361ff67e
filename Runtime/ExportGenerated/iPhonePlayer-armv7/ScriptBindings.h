/*
 * Declares the entry point for registering script bindings together with the install functions of
 * single units. These take and return nothing, because each unit passes its own tables to the
 * registry, so the header needs no includes and exposes no binding types. More units are declared
 * than InstallScriptBindings calls.
 */
#pragma once

// Hands every binding unit's registrations to the registry; run at each
// scripting start-up, before the registry's driver.
void InstallScriptBindings();

// One per binding unit.
void InstallAnimationsBindings();
void InstallAnimationsClipBindings();
void InstallAnimationsCurveBindings();
void InstallBaseClassBindings();
// This unit and the four after it have install functions separate from InstallBaseClassBindings,
// and InstallScriptBindings does not call them.
void InstallBaseClassAssetBundleBindings();
void InstallBaseClassAudioBindings();
void InstallBaseClassAudioEffectBindings();
void InstallBaseClassResourceBindings();
void InstallBaseClassScriptableObjectBindings();
void InstallDeviceBindings();
void InstallGraphicsBindings();
void InstallInputBindings();
void InstallMathBindings();
void InstallMirunEngineApplicationBindings();
void InstallMirunEngineAsyncOperationBindings();
void InstallMirunEngineBehaviourBindings();
void InstallMirunEngineBitStreamBindings();
void InstallMirunEngineCameraBindings();
void InstallMirunEngineComponentBindings();
void InstallMirunEngineDebugBindings();
void InstallMirunEngineGameObjectBindings();
void InstallMirunEngineLightBindings();
void InstallMirunEngineLightProbeGroupBindings();
void InstallMirunEngineLODGroupBindings();
void InstallMirunEngineMasterServerBindings();
void InstallMirunEngineMonoBehaviourBindings();
void InstallMirunEngineNetworkBindings();
void InstallMirunEngineNetworkPlayerBindings();
void InstallMirunEngineNetworkViewBindings();
void InstallMirunEngineNetworkViewIDBindings();
void InstallMirunEngineObjectBindings();
void InstallMirunEnginePingBindings();
void InstallMirunEngineTransformBindings();
// InstallScriptBindings calls none of the three navigation units.
void InstallNavMeshAgentBindings();
void InstallNavMeshBindings();
void InstallNavMeshPathBindings();
void InstallNewDynamicsBindings();
void InstallNewDynamicsColliderBindings();
void InstallNewDynamicsJointBindings();
void InstallNewDynamicsWheelAndClothBindings();
// Of the five terrain units, InstallScriptBindings calls only the collider's.
void InstallTerrainsBindings();
void InstallTerrainsColliderBindings();
void InstallTerrainsDataBindings();
void InstallTerrainsRendererBindings();
void InstallTerrainsTreeRendererBindings();
void InstallUtilsBindings();
void InstallUtilsCachingBindings();
void InstallUtilsWWWBindings();
