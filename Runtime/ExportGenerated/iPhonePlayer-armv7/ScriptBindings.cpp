#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"

void InstallScriptBindings()
{
    InstallAnimationsBindings();
    InstallAnimationsClipBindings();
    InstallAnimationsCurveBindings();
    InstallBaseClassBindings();
    InstallDeviceBindings();
    InstallGraphicsBindings();
    InstallInputBindings();
    InstallMathBindings();
    InstallMirunEngineApplicationBindings();
    InstallMirunEngineAsyncOperationBindings();
    InstallMirunEngineBehaviourBindings();
    InstallMirunEngineBitStreamBindings();
    InstallMirunEngineCameraBindings();
    InstallMirunEngineComponentBindings();
    InstallMirunEngineDebugBindings();
    InstallMirunEngineGameObjectBindings();
    InstallMirunEngineLightBindings();
    InstallMirunEngineLightProbeGroupBindings();
    InstallMirunEngineLODGroupBindings();
    InstallMirunEngineMasterServerBindings();
    InstallMirunEngineMonoBehaviourBindings();
    InstallMirunEngineNetworkBindings();
    InstallMirunEngineNetworkPlayerBindings();
    InstallMirunEngineNetworkViewIDBindings();
    InstallMirunEngineObjectBindings();
    InstallMirunEnginePingBindings();
    InstallMirunEngineTransformBindings();
    InstallNewDynamicsBindings();
    InstallNewDynamicsColliderBindings();
    InstallNewDynamicsJointBindings();
    InstallNewDynamicsWheelAndClothBindings();
    InstallTerrainsColliderBindings();
    InstallUtilsBindings();
}
