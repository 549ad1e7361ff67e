#include "tests/Runtime/Mono/MonoTestRuntime.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Utilities/File.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// What the bindings register for the managed Coroutine's finalizer.
void ReleaseManagedCoroutine(MonoObject* managedCoroutine)
{
    Coroutine* coroutine = nullptr;
    if (void* field = FirstInstanceFieldAddress(managedCoroutine))
        std::memcpy(&coroutine, field, sizeof(coroutine));
    ReleaseCoroutineFromManaged(coroutine);
}

std::string TestBundlePath()
{
    return MonoTestBundlePath();
}

class MonoTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        SetHostFolderQueries(TestBundlePath, nullptr);
        RegisterScriptModules();
        testing::internal::CaptureStdout();
        const int started = InitializeScriptingRuntime({MonoTestManagedFolder()}, MonoTestManagedFolder());
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(started, 1);
        RegisterInternalCall<&ReleaseManagedCoroutine>("MirunEngine.Coroutine::ReleaseCoroutine");
    }
};

::testing::Environment* const gMonoTestEnvironment = ::testing::AddGlobalTestEnvironment(new MonoTestEnvironment);
} // namespace

std::string MonoTestBundlePath()
{
    return QUORVA_MONO_TEST_BUNDLE;
}

std::string MonoTestManagedFolder()
{
    return MonoTestBundlePath() + "/Data/Managed";
}

MonoManager& GetTestMonoManager()
{
    static MonoManager* manager = [] {
        MonoManager* made = NewTestObject<MonoManager>();
        made->SetAssemblyNames({"MirunEngine.dll", "NeverLoaded.dll", "Assembly-CSharp.dll"});
        testing::internal::CaptureStdout();
        made->FinishLoad(kDidLoadFromDisk);
        testing::internal::GetCapturedStdout();
        return made;
    }();
    return *manager;
}

ScopedMonoManager::ScopedMonoManager(std::vector<std::string> assemblyNames)
{
    GetTestMonoManager();
    m_Manager = NewTestObject<MonoManager>();
    m_Manager->SetAssemblyNames(std::move(assemblyNames));
}

ScopedMonoManager::~ScopedMonoManager()
{
    DestroyObjectLocked(m_Manager);
    MonoManager& runManager = GetTestMonoManager();
    SetGlobalManager(kMonoManagerSlot, &runManager);
    runManager.RebuildClassIDToScriptingClass();
}
