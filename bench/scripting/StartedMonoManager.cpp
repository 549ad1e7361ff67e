/*
 * Starts the scripting runtime and the engine on the first call to StartedMonoManager, then makes
 * the manager and loads its assemblies. The manager is a function-local static, so later calls
 * skip all of this and return the same object.
 */
#include "bench/scripting/StartedMonoManager.h"

#include <string>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Utilities/File.h"

namespace
{
std::string BenchBundlePath()
{
    // The macro is set by the build and names the folder that holds Data/Managed.
    return QUORVA_MONO_TEST_BUNDLE;
}
} // namespace

MonoManager& StartedMonoManager()
{
    static MonoManager* manager = [] {
        const std::string managed = BenchBundlePath() + "/Data/Managed";
        SetHostFolderQueries(BenchBundlePath, nullptr);
        RegisterScriptModules();
        InitializeScriptingRuntime({managed}, managed);
        InitializeEngineNoGraphics();
        InitializeEngineGraphics();
        auto* made = static_cast<MonoManager*>(CreateObjectOfClass<MonoManager>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(made);
        made->SetAssemblyNames({"MirunEngine.dll", "", "Assembly-CSharp.dll"});
        made->FinishLoad(kDidLoadFromDisk);
        return made;
    }();
    return *manager;
}
