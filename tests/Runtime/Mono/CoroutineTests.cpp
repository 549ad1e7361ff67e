/*
 * Covers the life of a script coroutine: starting it runs the first step at once, the value it
 * yields decides what resumes it, and it ends by finishing, by being stopped or by throwing. Most
 * tests start one on m_Runner and then use NextFrame, which only moves the clock, and Pass, which
 * only runs the delayed calls of a mask; a wait for the next frame needs both. The managed object
 * returned by a start holds the address of its native Coroutine record in its first instance
 * field, and some tests read it there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Mono/MonoScriptedBehaviourServices.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/SwitchedWWW.h"

namespace
{
// An operation the test finishes by hand.
class ManualOperation final : public AsyncOperation
{
public:
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.0f; }
    // Setting this tells nobody; a waiting coroutine resumes only when the test also calls
    // InvokeCompletionCallback.
    bool done = false;
};

// The managed twin a script yields for a native operation.
MonoObject* ManagedOperation(AsyncOperation& operation)
{
    // mono_object_new allocates without running a constructor, so the native address is written by
    // hand into the first instance field. No reference is added here, so the operation must
    // outlive the managed object's use.
    MonoObject* managed = mono_object_new(mono_domain_get(), GetCommonScriptingClass(72));
    AsyncOperation* address = &operation;
    std::memcpy(FirstInstanceFieldAddress(managed), &address, sizeof(address));
    return managed;
}
} // namespace

// Coroutines of a behaviour, resumed by the delayed-call passes of the frame.
class CoroutineTest : public MonoBehaviourTest
{
protected:
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        m_Runner = Add("CoroutineRunner");
        // Records of earlier tests may still be alive, so tests compare with this count instead of
        // zero.
        m_LiveBefore = GetLiveCoroutineCount();
        Calls();
    }

    // Null means that the coroutine could not start or already ended in its first step.
    MonoObject* Start(const char* name, MonoObject* argument = nullptr)
    {
        return StartCoroutineByName(*m_Runner, name, argument);
    }
    // Runs no script; the caller chooses the passes afterwards.
    void NextFrame(double seconds = 0.02)
    {
        ++m_Time.frame;
        m_Time.time += seconds;
    }
    void Pass(int mask) { m_Delayed->Update(mask); }

    MonoBehaviour* m_Runner = nullptr;
    int m_LiveBefore = 0;
};

TEST_F(CoroutineTest, YieldNullResumesOnTheNextFramesPassOnly)
{
    ASSERT_NE(Start("YieldNull"), nullptr);
    EXPECT_EQ(Calls(), "a;");
    // The frame number has not changed since the start, so the wait is not due yet.
    Pass(kRunOnFrameUpdate);
    EXPECT_EQ(Calls(), "");
    NextFrame();
    Pass(kRunOnFrameUpdate);
    EXPECT_EQ(Calls(), "b;");
}

TEST_F(CoroutineTest, YieldInstructionsPickTheirPass)
{
    m_Time.time = 10.0;
    Start("Seconds");
    Start("Fixed");
    Start("EndOfFrame");
    // Each mask wakes only its own waiter, 32 the end-of-frame one and 1 the fixed one, without
    // the clock moving.
    Pass(32);
    EXPECT_EQ(Calls(), "end;");
    Pass(1);
    EXPECT_EQ(Calls(), "fixed;");
    // The wait began at 10.0. It is not over at 10.3 but is at 10.5, reached by the second step.
    NextFrame(0.3);
    Pass(kRunOnFrameUpdate);
    EXPECT_EQ(Calls(), "");
    NextFrame(0.2);
    Pass(kRunOnFrameUpdate);
    EXPECT_EQ(Calls(), "waited;");
}

TEST_F(CoroutineTest, ACoroutineThatEndsInItsFirstStepLeavesNothing)
{
    EXPECT_EQ(Start("Instant"), nullptr);
    EXPECT_EQ(Calls(), "instant;");
    EXPECT_EQ(GetLiveCoroutineCount(), m_LiveBefore);
    EXPECT_TRUE(m_Runner->GetCoroutines().empty());
}

TEST_F(CoroutineTest, OneCoroutineMayWaitForAnother)
{
    MonoObject* running = Start("YieldNull");
    Calls();
    // This one takes the single waiting place; the next start runs its first step but is refused
    // the wait, so "after;" appears only once below.
    Start("WaitFor", running);
    LogCapture log;
    Start("WaitFor", running);
    EXPECT_TRUE(log.Contains("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                             "can wait for another coroutine!"));
    NextFrame();
    Pass(kRunOnFrameUpdate);
    // The waiter goes on in the same pass in which the awaited coroutine ends.
    EXPECT_EQ(Calls(), "b;after;");
    NextFrame();
    Pass(kRunOnFrameUpdate);
    EXPECT_EQ(Calls(), "");

    // A finished coroutine lets its waiter go on within the same step.
    Start("WaitFor", running);
    EXPECT_EQ(Calls(), "after;");
}

TEST_F(CoroutineTest, AnOperationResumesItsCoroutineWhenDone)
{
    auto* operation = new ManualOperation;
    MonoObject* managed = ManagedOperation(*operation);
    Start("WaitOp", managed);
    LogCapture log;
    Start("WaitOp", managed);
    EXPECT_TRUE(log.Contains("This asynchronous operation is already being yielded from another coroutine. An "
                             "asynchronous operation can only be yielded once."));
    // Stopping by name does not undo a wait on an operation: the completion below still resumes
    // the first coroutine.
    StopCoroutinesByName(*m_Runner, "WaitOp");
    NextFrame();
    Pass(kRunOnFrameUpdate);
    EXPECT_EQ(Calls(), "");

    operation->done = true;
    // The coroutine resumes inside this call, without a pass.
    operation->InvokeCompletionCallback();
    EXPECT_EQ(Calls(), "operation;");

    // Already done: the next frame.
    Start("WaitOp", managed);
    EXPECT_EQ(Calls(), "");
    NextFrame();
    Pass(kRunOnFrameUpdate);
    EXPECT_EQ(Calls(), "operation;");
    // Released last, since the managed twin holds only the bare address.
    operation->Release();
}

TEST_F(CoroutineTest, ADownloadResumesItsCoroutineInTheFirstFrameAfterItIsDone)
{
    // The scripting host's own waiting, which other tests of this program replace.
    InstallMonoScriptedBehaviourServices();
    // The download reports its own destruction through this flag, which must therefore outlive it.
    bool deleted = false;
    WWW* download = new SwitchedWWW(&deleted);
    download->Retain();
    MonoObject* managed = mono_object_new(mono_domain_get(), GetCommonScriptingClass(kCommonWWW));
    std::memcpy(FirstInstanceFieldAddress(managed), &download, sizeof(download));
    Start("WaitWWW", managed);
    NextFrame();
    Pass(kRunOnFrameUpdate);
    // The wait looks at the download on a frame pass; it is not done yet, so the coroutine stays
    // asleep.
    EXPECT_EQ(Calls(), "");

    static_cast<SwitchedWWW*>(download)->done = true;
    NextFrame();
    Pass(kRunOnFrameUpdate);
    EXPECT_EQ(Calls(), "downloaded;");
    // One more frame shows that a finished wait is not repeated.
    NextFrame();
    Pass(kRunOnFrameUpdate);
    EXPECT_EQ(Calls(), "");
    download->Release();
    EXPECT_TRUE(deleted) << "the wait gave its reference back";
}

TEST_F(CoroutineTest, StoppingByNameOrDeactivatingEndsTheWaitingCoroutines)
{
    Start("Forever");
    StopCoroutinesByName(*m_Runner, "Forever");
    NextFrame();
    Pass(kRunOnFrameUpdate);
    // The single tick comes from the start itself; the pass after the stop adds none.
    EXPECT_EQ(Calls(), "tick;");

    Start("Forever");
    // Deactivating only the behaviour leaves its coroutines running: one tick comes from the start
    // and one from the pass. Deactivating the game object below ends them.
    m_Runner->Deactivate(1);
    NextFrame();
    Pass(kRunOnFrameUpdate);
    EXPECT_EQ(Calls(), "tick;tick;");
    m_Runner->GetGameObject()->Deactivate(GameObject::kNormalDeactivate);
    NextFrame();
    Pass(kRunOnFrameUpdate);
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(m_Runner->GetCoroutines().empty());
}

TEST_F(CoroutineTest, AThrowingStepIsLoggedOnceAndNeverStepsAgain)
{
    LogCapture log;
    // The exception does not reach the caller; the start logs it and returns null.
    EXPECT_EQ(Start("Throws"), nullptr);
    EXPECT_EQ(Calls(), "throws;");
    NextFrame();
    Pass(kRunOnFrameUpdate);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(GetLiveCoroutineCount(), m_LiveBefore);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0], "MirunException: step failed");
}

TEST_F(CoroutineTest, StartsThatCannotHappenSayWhy)
{
    LogCapture log;
    EXPECT_EQ(Start("Missing"), nullptr);
    EXPECT_TRUE(log.Contains("Coroutine 'Missing' couldn't be started!"));
    MonoObject* plain =
        mono_object_new(mono_domain_get(), GetTestMonoManager().FindClassInAssemblies("NotAnEnumerator", ""));
    EXPECT_EQ(StartCoroutineChecked(*m_Runner, plain), nullptr);
    EXPECT_TRUE(log.Contains("Coroutine couldn't be started!"));

    m_Runner->GetGameObject()->Deactivate(GameObject::kNormalDeactivate);
    EXPECT_EQ(Start("YieldNull"), nullptr);
    EXPECT_TRUE(log.Contains("Coroutine 'YieldNull' couldn't be started because the the game object 'Hero' is "
                             "inactive!"));
    // The same object that failed as no enumerator now gets the inactive message, so activity is
    // checked first.
    EXPECT_EQ(StartCoroutineChecked(*m_Runner, plain), nullptr);
    EXPECT_TRUE(log.Contains("Coroutine couldn't be started because the the game object 'Hero' is inactive!"));
    EXPECT_EQ(Calls(), "");
}

TEST_F(CoroutineTest, AStartCoroutineRunsOnceAndResumesNextFrame)
{
    Add("ResumingStart");
    Calls();
    // The delayed calls run after the behaviours in this frame, yet "resumed;" is absent, because
    // the wait is for a later frame.
    RunFrame();
    EXPECT_EQ(Calls(), "start;");
    RunFrame();
    EXPECT_EQ(Calls(), "resumed;");
}

TEST_F(CoroutineTest, RecordsDroppedByScriptsAreFreedOnTheMainThread)
{
    std::vector<Coroutine*> records;
    for (int i = 0; i < 100; ++i)
    {
        // The managed object forgets its record, so its real finalizer later
        // hands over nothing: this test plays the finalizer instead.
        void* field = FirstInstanceFieldAddress(Start("YieldNull"));
        Coroutine* record = nullptr;
        std::memcpy(&record, field, sizeof(record));
        std::memset(field, 0, sizeof(record));
        records.push_back(record);
    }
    // Finished, but kept while their managed objects live. (The collector
    // may hand over records of earlier tests at any pass, so counts are
    // compared from here on.)
    NextFrame();
    Pass(kRunOnFrameUpdate);
    // Counts the 100 finished records and possibly some from earlier tests.
    const int held = GetLiveCoroutineCount();
    ASSERT_GE(held, 100);

    // As the collector's finalizer thread does: it only hands them over.
    std::thread finalizer([&records] {
        for (Coroutine* record : records)
            ReleaseCoroutineFromManaged(record);
    });
    // All records are handed over before the count is read, so an unchanged count shows that
    // handing over frees nothing.
    finalizer.join();
    EXPECT_EQ(GetLiveCoroutineCount(), held);
    Pass(kRunOnFrameUpdate);
    // At most, not equal, because the collector may add records of its own: with 103 held, 3 or
    // fewer may remain.
    EXPECT_LE(GetLiveCoroutineCount(), held - 100);
}

TEST_F(CoroutineTest, AResumeForAnotherOwnerIsRefused)
{
    MonoObject* managed = Start("Forever");
    Calls();
    Coroutine* record = nullptr;
    std::memcpy(&record, FirstInstanceFieldAddress(managed), sizeof(record));
    ASSERT_NE(record, nullptr);
    LogCapture log;
    // The record belongs to m_Runner, so no tick is logged; the two calls expected below come from
    // adding the new behaviour.
    CoroutineContinue(Add("LifeRecorder"), record);
    EXPECT_TRUE(log.Contains("Coroutine continue failure"));
    EXPECT_EQ(Calls(), "Awake;OnEnable;");
    // The refused resume left the coroutine waiting on its real owner.
    StopAllCoroutines(*m_Runner);
}
