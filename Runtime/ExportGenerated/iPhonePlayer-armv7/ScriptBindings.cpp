/*
 * Runs a fixed list of install functions, one after another, each of which passes its own unit's
 * tables to the registry. A declaration in the header does not put a unit on this list: it takes
 * part only through a call of its own here, as the terrain collider does.
 */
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
    InstallMirunEngineCameraBindings();
    InstallMirunEngineComponentBindings();
    InstallMirunEngineDebugBindings();
    InstallMirunEngineGameObjectBindings();
    InstallMirunEngineLightBindings();
    InstallMirunEngineLightProbeGroupBindings();
    InstallMirunEngineLODGroupBindings();
    InstallMirunEngineMonoBehaviourBindings();
    InstallMirunEngineObjectBindings();
    InstallMirunEngineTransformBindings();
    InstallNewDynamicsBindings();
    InstallNewDynamicsColliderBindings();
    InstallNewDynamicsJointBindings();
    InstallNewDynamicsWheelAndClothBindings();
    InstallTerrainsColliderBindings();
    InstallUtilsBindings();
}
