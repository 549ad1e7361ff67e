#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"

void InstallScriptBindings()
{
    InstallBaseClassBindings();
    InstallMathBindings();
    InstallMirunEngineAsyncOperationBindings();
    InstallMirunEngineBehaviourBindings();
    InstallMirunEngineComponentBindings();
    InstallMirunEngineDebugBindings();
    InstallMirunEngineGameObjectBindings();
    InstallMirunEngineMonoBehaviourBindings();
    InstallMirunEngineObjectBindings();
    InstallMirunEngineTransformBindings();
    InstallUtilsBindings();
}
