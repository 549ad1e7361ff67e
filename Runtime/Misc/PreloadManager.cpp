/*
 * Moves each queued operation through three stages: the queue, the preload thread's Perform, and
 * the completed list, whose callbacks run on the main thread. An operation with main-thread work
 * is published in m_Integrating while the preload thread blocks on the semaphore, so the main
 * thread has to keep stepping or loading stalls. m_QueueMutex guards the queue, the completed list
 * and m_Current, while m_LoadingMutex is held for the whole of a Perform and its integration. The
 * thread starts only once something is queued, and after Stop it is not started again.
 */
#include "Runtime/Misc/PreloadManager.h"

#include <algorithm>

#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
constexpr std::size_t kPreloadThreadStackSize = 0x80000;
constexpr double kIdleSleepSeconds = 0.1;
constexpr double kWaitSleepSeconds = 0.02;
constexpr double kLockSleepSeconds = 0.004;
constexpr double kStopSleepSeconds = 0.01;

PreloadManager* gPreloadManager = nullptr;

// Does all its work in the main-thread stage. The preload thread waits with the loading mutex held
// meanwhile, so no other operation performs during the collection.
class UnloadUnusedAssetsOperation final : public PreloadManagerOperation
{
public:
    void Perform() override {}
    bool HasIntegrateMainThread() override { return true; }
    void IntegrateMainThread() override
    {
        GarbageCollectSharedAssets(true);
        m_Progress = 1.0F;
        SetDone();
    }
};
} // namespace

PreloadManager::PreloadManager()
{
    m_Thread.SetName("MirunPreload");
    InstalledHooks<PreloadManagerHooks>::Install(this);
}

PreloadManager::~PreloadManager()
{
    Stop();
    if (&InstalledHooks<PreloadManagerHooks>::Get() == this)
        InstalledHooks<PreloadManagerHooks>::Install(nullptr);
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    Mutex::AutoLock lock(m_QueueMutex);
    // This reference keeps the operation alive until ProcessCompleted or Stop releases it.
    operation->Retain();
    m_Queue.push_back(operation);
}

double PreloadManager::IntegrationBudgetSeconds(int priority)
{
    switch (priority)
    {
    case Thread::kLowPriority: return 0.002;
    case Thread::kNormalPriority: return 0.010;
    case Thread::kHighestPriority: return 0.050;
    // Below-normal lands here, the priority the thread is started with, so loading begins with 4
    // ms per pass.
    default: return 0.004;
    }
}

PreloadManagerOperation* PreloadManager::TakeNextOperation()
{
    if (m_Queue.empty())
        return nullptr;
    auto chosen = m_Queue.begin();
    for (auto candidate = m_Queue.begin() + 1; candidate != m_Queue.end(); ++candidate)
    {
        // The strict comparison leaves the earliest of equals chosen: priorities 0, 5, 5 pick the
        // second entry.
        if ((*candidate)->GetPriority() > (*chosen)->GetPriority())
            chosen = candidate;
    }
    PreloadManagerOperation* operation = *chosen;
    m_Queue.erase(chosen);
    return operation;
}

void* PreloadManager::RunThread(void* manager)
{
    static_cast<PreloadManager*>(manager)->Run();
    return nullptr;
}

void PreloadManager::Run()
{
    ManagedRuntimeAccess& scripting = GetManagedRuntimeAccess();
    scripting.AttachCurrentThreadToMainDomain();
    scripting.ForgetMainDomain();
    // The flag is read only between operations, so one already taken is performed and completed
    // before the thread ends.
    while (!m_QuitRequested.load())
    {
        m_QueueMutex.Lock();
        PreloadManagerOperation* operation = TakeNextOperation();
        if (operation == nullptr)
        {
            m_QueueMutex.Unlock();
            Thread::Sleep(kIdleSleepSeconds);
            continue;
        }
        // Set under the same lock that removed it from the queue, so HasPendingOperations cannot
        // find the operation in neither place.
        m_Current = operation;
        m_QueueMutex.Unlock();

        m_LoadingMutex.Lock();
        operation->Perform();
        if (operation->HasIntegrateMainThread())
        {
            m_Integrating.store(operation);
            // The main thread integrates meanwhile, and collects garbage as it does.
            scripting.RunBlockingWait(
                [](void* semaphore) { static_cast<Semaphore*>(semaphore)->WaitForSignal(); },
                &m_IntegrationSemaphore);
        }
        // Listing it as completed and clearing m_Current happen under one lock, so whoever sees
        // nothing pending can already collect the operation in ProcessCompleted.
        m_QueueMutex.Lock();
        m_Completed.push_back(operation);
        m_Current = nullptr;
        m_QueueMutex.Unlock();
        m_LoadingMutex.Unlock();
    }
    scripting.DetachCurrentThread();
}

void PreloadManager::UpdatePreloadingSingleStep()
{
    if (!m_Thread.IsRunning())
    {
        bool queued;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            queued = !m_Queue.empty();
        }
        if (queued && !m_QuitRequested.load())
        {
            // Comes before Run because the new thread attaches to the main domain as its first
            // act.
            GetManagedRuntimeAccess().RecordMainDomain();
            m_Thread.SetPriority(Thread::kBelowNormalPriority);
            m_Thread.Run(&PreloadManager::RunThread, this, kPreloadThreadStackSize);
        }
    }
    InstalledHooks<TextureUploadHooks>::Get().IntegrateThreadedUploads();
    if (PersistentManager* persistent = GetPersistentManager())
        persistent->IntegrateThreadedObjects(IntegrationBudgetSeconds(m_Thread.GetPriority()));
    // The exchange empties the slot, so the operation is integrated once. The signal comes after
    // the integration because it lets the preload thread file the operation as completed, which
    // leads to its release.
    if (PreloadManagerOperation* integrating = m_Integrating.exchange(nullptr))
    {
        integrating->IntegrateMainThread();
        m_IntegrationSemaphore.Signal();
    }
    ProcessCompleted();
}

void PreloadManager::ProcessCompleted()
{
    std::vector<PreloadManagerOperation*> completed;
    {
        // Swapping lets the callbacks run without the queue mutex held, so a callback can queue
        // further operations.
        Mutex::AutoLock lock(m_QueueMutex);
        completed.swap(m_Completed);
    }
    for (PreloadManagerOperation* operation : completed)
    {
        operation->CompleteMainThread();
        operation->InvokeCompletionCallback();
        operation->Release();
    }
}

void PreloadManager::UpdatePreloading()
{
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // One such operation, queued or current, makes this pass finish the whole queue, not just
        // that operation.
        mustComplete = std::any_of(m_Queue.begin(), m_Queue.end(),
                                   [](PreloadManagerOperation* operation) {
                                       return operation->GetMustCompleteNextFrame();
                                   }) ||
                       (m_Current != nullptr && m_Current->GetMustCompleteNextFrame());
    }
    if (mustComplete)
        WaitForAllOperations();
    else
        UpdatePreloadingSingleStep();
}

bool PreloadManager::HasPendingOperations()
{
    if (m_LoadingMutex.IsLocked())
        return true;
    Mutex::AutoLock lock(m_QueueMutex);
    return m_Current != nullptr || !m_Queue.empty();
}

void PreloadManager::WaitForAllOperations()
{
    while (HasPendingOperations())
    {
        UpdatePreloadingSingleStep();
        PersistentManager* persistent = GetPersistentManager();
        if (persistent == nullptr || !persistent->HasThreadedObjects())
            Thread::Sleep(kWaitSleepSeconds);
    }
    // The last operation's callback is due once it left the thread.
    UpdatePreloadingSingleStep();
}

void PreloadManager::LockPreloading()
{
    while (!m_LoadingMutex.TryLock())
    {
        UpdatePreloadingSingleStep();
        Thread::Sleep(kLockSleepSeconds);
    }
}

void PreloadManager::Stop()
{
    m_QuitRequested.store(true);
    while (m_Thread.IsRunning())
    {
        UpdatePreloadingSingleStep();
        Thread::Sleep(kStopSleepSeconds);
        if (!m_Thread.IsRunning())
            break;
    }
    m_Thread.WaitForExit();
    // With the thread ended, one more pass picks up an operation completed since the last step.
    ProcessCompleted();
    std::vector<PreloadManagerOperation*> queued;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        queued.swap(m_Queue);
    }
    for (PreloadManagerOperation* operation : queued)
    {
        operation->CancelCompletionCallback();
        operation->Release();
    }
    GetManagedRuntimeAccess().ForgetMainDomain();
}

PreloadManager& GetPreloadManager()
{
    if (gPreloadManager == nullptr)
        gPreloadManager = new PreloadManager();
    return *gPreloadManager;
}

void StopPreloadManager()
{
    if (gPreloadManager != nullptr)
        gPreloadManager->Stop();
}

void ReleasePreloadManager()
{
    // The destructor runs Stop again, so operations queued after StopPreloadManager are released
    // here without a callback.
    delete gPreloadManager;
    gPreloadManager = nullptr;
}

AsyncOperation* UnloadUnusedAssetsAsync()
{
    auto* operation = new UnloadUnusedAssetsOperation();
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
