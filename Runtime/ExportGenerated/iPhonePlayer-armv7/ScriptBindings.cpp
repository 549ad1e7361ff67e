#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"

void InstallScriptBindings()
{
    InstallBaseClassBindings();
    InstallMathBindings();
    InstallMirunEngineObjectBindings();
    InstallUtilsBindings();
}
