/*
 * Drives the preload manager with operations that write down when they are performed and
 * integrated, and checks order, priorities, reference counts and shutdown. An operation is queued,
 * performed by the manager and, if it asks for it, integrated on the main thread before it counts
 * as done. RunLog is shared between the threads and therefore locked. Reference counts matter
 * throughout: the creator holds one reference and the queue another, and the tests release their
 * own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Threads/Thread.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// What ran, in order, on whichever thread.
class RunLog
{
public:
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Entries.push_back(entry);
    }
    // Returns a copy made under the lock, so the caller can compare it while another thread is
    // still adding entries.
    std::vector<std::string> Entries()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Entries;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Entries;
};

// An operation whose need for integration and for completion in the same pass is chosen by the
// test. It keeps a reference to the log, so the log must outlive it.
class RecordingOperation final : public PreloadManagerOperation
{
public:
    RecordingOperation(RunLog& log, std::string name, bool integrates = false, bool mustComplete = false)
        : m_Log(log), m_Name(std::move(name)), m_Integrates(integrates), m_MustComplete(mustComplete)
    {
    }
    void Perform() override
    {
        m_Log.Add("perform " + m_Name);
        // Set after the log entry, so a test that has seen the flag can rely on the entry being
        // there.
        performed = true;
        // Without an integration step the work ends here. Otherwise the operation stays unfinished
        // until IntegrateMainThread marks it done.
        if (!m_Integrates)
            SetDone();
    }
    void IntegrateMainThread() override
    {
        m_Log.Add("integrate " + m_Name);
        m_Progress = 1.0F;
        SetDone();
    }
    bool HasIntegrateMainThread() override { return m_Integrates; }
    bool GetMustCompleteNextFrame() override { return m_MustComplete; }

    // Atomic because a test polls it on its own thread while Perform sets it on the loading
    // thread.
    std::atomic<bool> performed{false};

private:
    RunLog& m_Log;
    std::string m_Name;
    bool m_Integrates;
    bool m_MustComplete;
};

// Counts the completion callback and the release of its user data separately, since the release
// must happen even when the callback is skipped.
struct CallbackRecord
{
    int called = 0;
    int released = 0;
};

void Called(Object*, void* record)
{
    ++static_cast<CallbackRecord*>(record)->called;
}

void Released(void* record)
{
    ++static_cast<CallbackRecord*>(record)->released;
}

class PreloadManagerTest : public ::testing::Test
{
protected:
    // Runs before the fixture's members are destroyed, so operations that are still queued go away
    // while the log they refer to exists.
    void TearDown() override { ReleasePreloadManager(); }

    // Gives the creator's reference up after queueing. The returned pointer is therefore valid
    // only while the manager still holds the operation.
    RecordingOperation* Queue(const std::string& name, int priority, bool integrates = false)
    {
        auto* operation = new RecordingOperation(log, name, integrates);
        operation->SetPriority(priority);
        GetPreloadManager().AddToQueue(operation);
        operation->Release();
        return operation;
    }

    RunLog log;
};

TEST_F(PreloadManagerTest, HigherPriorityRunsFirstAndEqualPrioritiesInQueueOrder)
{
    // All are queued before the manager is asked to work. Priority 4 then overtakes the earlier
    // entry, and the three with priority 0 keep the order they were added in.
    Queue("low", 0);
    Queue("high", 4);
    Queue("second low", 0);
    Queue("third low", 0);
    GetPreloadManager().WaitForAllOperations();
    EXPECT_EQ(log.Entries(),
              (std::vector<std::string>{"perform high", "perform low", "perform second low", "perform third low"}));
}

TEST_F(PreloadManagerTest, IntegrationBudgetFollowsTheThreadPriority)
{
    // Indexed by priority, in seconds. The values do not rise steadily: 3 and 5 get the same 0.004
    // as 1.
    const double expected[] = {0.002, 0.004, 0.010, 0.004, 0.050, 0.004};
    for (int priority = 0; priority < 6; ++priority)
        EXPECT_DOUBLE_EQ(PreloadManager::IntegrationBudgetSeconds(priority), expected[priority]) << priority;
}

TEST_F(PreloadManagerTest, ThreadStartsBelowNormalAndKeepsAPriorityChosenLater)
{
    PreloadManager& manager = GetPreloadManager();
    // Set before the thread runs, so it does not last: the first step starts the thread with its
    // own below-normal priority.
    manager.SetThreadPriority(Thread::kHighestPriority);
    Queue("first", 0);
    manager.UpdatePreloadingSingleStep();
    EXPECT_EQ(manager.GetThreadPriority(), Thread::kBelowNormalPriority);
    manager.SetThreadPriority(Thread::kNormalPriority);
    manager.WaitForAllOperations();
    EXPECT_EQ(manager.GetThreadPriority(), Thread::kNormalPriority);
}

TEST_F(PreloadManagerTest, MustCompleteOperationsAreIntegratedInTheSamePass)
{
    auto* operation = new RecordingOperation(log, "urgent", true, true);
    GetPreloadManager().AddToQueue(operation);
    // A single pass is enough for both steps because the operation must complete next frame; no
    // waiting loop is needed.
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"perform urgent", "integrate urgent"}));
    EXPECT_EQ(operation->GetReferenceCount(), 1) << "the queue's reference went with the pass";
    operation->Release();
}

TEST_F(PreloadManagerTest, StoppingWhileTheThreadWaitsForIntegrationIntegratesFirst)
{
    auto* operation = new RecordingOperation(log, "waiting", true);
    CallbackRecord record;
    operation->SetCompletionCallback(&Called, nullptr, &record, &Released);
    GetPreloadManager().AddToQueue(operation);
    GetPreloadManager().UpdatePreloadingSingleStep();
    // Waits until the loading thread has performed the operation. This thread does not update the
    // manager meanwhile, so the integration is still outstanding when the stop comes.
    while (!operation->performed)
        Thread::Sleep(0.001);
    StopPreloadManager();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(record.released, 1);
    operation->Release();
}

TEST_F(PreloadManagerTest, QueuedOperationsAtShutdownAreReleasedWithoutCallback)
{
    GameObject* owner = NewTestObject<GameObject>();
    auto* operation = new RecordingOperation(log, "never", false);
    CallbackRecord record;
    operation->SetCompletionCallback(&Called, owner, &record, &Released);
    // The manager is not updated after this, so the operation is still waiting in the queue when
    // the manager is released.
    GetPreloadManager().AddToQueue(operation);
    ReleasePreloadManager();
    EXPECT_EQ(record.called, 0);
    EXPECT_EQ(record.released, 1);
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    EXPECT_TRUE(log.Entries().empty());
    operation->Release();
    // The owner lives until here, so the missing callback above comes from the shutdown and not
    // from a destroyed owner.
    DestroyObjectLocked(owner);
}

TEST_F(PreloadManagerTest, UnloadingUnusedAssetsCompletesOnTheMainThread)
{
    AsyncOperation* operation = UnloadUnusedAssetsAsync();
    EXPECT_FALSE(operation->IsDone());
    GetPreloadManager().WaitForAllOperations();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0F);
    // The caller owns a reference to the returned operation, which is why it can still be read
    // after the queue is empty.
    operation->Release();
}

TEST(AsyncOperation, CallbackOfADestroyedOwnerIsSkippedButReleased)
{
    GameObject* owner = NewTestObject<GameObject>();
    AsyncOperation* kept = CompletedAsyncOperation::Create(1.0F);
    AsyncOperation* orphaned = CompletedAsyncOperation::Create(1.0F);
    CallbackRecord keptRecord;
    CallbackRecord orphanedRecord;
    kept->SetCompletionCallback(&Called, owner, &keptRecord, &Released);
    GameObject* gone = NewTestObject<GameObject>();
    orphaned->SetCompletionCallback(&Called, gone, &orphanedRecord, &Released);
    // The owner dies after the callback is set and before it is invoked. The callback must then be
    // skipped, while the user data is still released.
    DestroyObjectLocked(gone);

    for (AsyncOperation* operation : {kept, orphaned})
    {
        operation->InvokeCompletionCallback();
        // The second call must do nothing: the expected counts stay at one, so the first call uses
        // the callback up.
        operation->InvokeCompletionCallback();
        operation->Release();
    }
    EXPECT_EQ(keptRecord.called, 1);
    EXPECT_EQ(keptRecord.released, 1);
    EXPECT_EQ(orphanedRecord.called, 0);
    EXPECT_EQ(orphanedRecord.released, 1);
    DestroyObjectLocked(owner);
}
} // namespace
