/*
 * Tests how threads attach to and detach from the Mono runtime: the limit of four attached
 * threads, nested attaching, and a full collection while a detached thread lives on. The work runs
 * on threads made for the test, with latches fixing the order in which they act. The last test
 * attaches through the engine's access table and checks that it shares the same bookkeeping.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <latch>
#include <thread>

#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoRuntimeAccess.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/support/HangGuard.h"

namespace
{
bool Attached(Thread::ThreadID id)
{
    return id != Thread::ThreadID{};
}

// Runs body on a new thread and waits for it.
template <class Body> void OnOwnThread(Body body)
{
    std::thread(body).join();
}
} // namespace

TEST(ScriptingThreads, AFifthThreadIsRefusedUntilASlotFrees)
{
    // Counts four holders and the fifth thread, which therefore tries only when the others have
    // attached. The second latch keeps the holders in their slots until that attempt is over.
    std::latch allAttached(5);
    std::latch fifthDone(1);
    std::array<bool, 4> attached{};
    std::array<std::thread, 4> holders;
    for (std::size_t i = 0; i < holders.size(); ++i)
    {
        holders[i] = std::thread([&, i] {
            attached[i] = Attached(AttachScriptingThread(mono_get_root_domain()));
            allAttached.count_down();
            fifthDone.wait();
            DetachScriptingThread();
        });
    }
    // Both start at values the checks reject, so a fifth thread that never wrote them would fail
    // the test.
    bool fifthAttached = true;
    int fifthDetach = -1;
    std::thread fifth([&] {
        allAttached.arrive_and_wait();
        fifthAttached = Attached(AttachScriptingThread(mono_get_root_domain()));
        fifthDetach = DetachScriptingThread();
        fifthDone.count_down();
    });
    fifth.join();
    for (std::thread& holder : holders)
        holder.join();

    EXPECT_EQ(attached, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_FALSE(fifthAttached);
    EXPECT_EQ(fifthDetach, 0);

    bool laterAttached = false;
    OnOwnThread([&] {
        laterAttached = Attached(AttachScriptingThread(mono_get_root_domain()));
        DetachScriptingThread();
    });
    EXPECT_TRUE(laterAttached);
}

TEST(ScriptingThreads, AttachingNestsUntilTheLastDetach)
{
    OnOwnThread([] {
        const Thread::ThreadID id = AttachScriptingThread(mono_get_root_domain());
        EXPECT_TRUE(Thread::IsCurrentThread(id));
        EXPECT_EQ(AttachScriptingThread(mono_get_root_domain()), id);
        // The result says whether there was an attachment to drop, not how many remain. Two
        // attaches thus give 1, 1 and then 0, and between the first two the thread can still make
        // managed strings.
        EXPECT_EQ(DetachScriptingThread(), 1);
        EXPECT_NE(mono_thread_current(), nullptr);
        EXPECT_EQ(mono_string_length(StdStringToManaged("still attached")), 14);
        EXPECT_EQ(DetachScriptingThread(), 1);
        EXPECT_EQ(DetachScriptingThread(), 0);
    });
}

TEST(ScriptingThreads, AThreadThatLivesOnAfterItsLastDetachDoesNotHoldUpCollections)
{
    GetTestMonoManager();
    quorva::test::HangGuard guard("a collection with an idle detached worker", std::chrono::seconds(60));
    // The two latches keep the worker alive but blocked during the whole collection. If it still
    // counted as attached, the collector could wait for it, and the guard would end the test.
    std::latch detached(1);
    std::latch collected(1);
    std::thread worker([&] {
        AttachScriptingThread(mono_get_root_domain());
        StdStringToManaged("made while attached");
        DetachScriptingThread();
        detached.count_down();
        collected.wait();
    });
    detached.wait();
    mono_gc_collect(mono_gc_max_generation());
    collected.count_down();
    worker.join();
}

TEST(ScriptingThreads, TheLoadingThreadAttachesThroughTheTable)
{
    InstallMonoRuntimeAccess();
    ManagedRuntimeAccess& access = GetManagedRuntimeAccess();
    access.RecordMainDomain();
    OnOwnThread([&] {
        access.AttachCurrentThreadToMainDomain();
        EXPECT_EQ(mono_domain_get(), mono_get_root_domain());
        EXPECT_EQ(mono_string_length(StdStringToManaged("loading")), 7);
        access.DetachCurrentThread();
        // Gives 0 because the table's detach has already dropped the single attachment.
        EXPECT_EQ(DetachScriptingThread(), 0);
    });
    access.ForgetMainDomain();
}
