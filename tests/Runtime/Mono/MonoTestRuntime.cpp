#include "tests/Runtime/Mono/MonoTestRuntime.h"

#include <gtest/gtest.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Mono/ManagedRecordRelease.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Utilities/File.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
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
    }
    // Native records whose managed owners the tests left as garbage (a
    // coroutine a script started, for one) are freed once their finalizers
    // queued them and the main thread took the queue, as the next frame of a
    // player would; the runtime does not finalize at exit.
    void TearDown() override
    {
        GetManagedRuntimeAccess().CollectAllGenerations();
        MonoClass* gc = mono_class_from_name(mono_get_corlib(), "System", "GC");
        if (MonoMethod* wait = gc != nullptr ? mono_class_get_method_from_name(gc, "WaitForPendingFinalizers", 0)
                                             : nullptr)
            mono_runtime_invoke(wait, nullptr, nullptr, nullptr);
        RunQueuedManagedRecordReleases();
    }
};

::testing::Environment* const gMonoTestEnvironment = ::testing::AddGlobalTestEnvironment(new MonoTestEnvironment);
} // namespace

// This file is compiled once for every test program; each program's bundle
// folder comes from a one-line source the build writes for that program.
extern const char kMonoTestBundle[];

std::string MonoTestBundlePath()
{
    return kMonoTestBundle;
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
