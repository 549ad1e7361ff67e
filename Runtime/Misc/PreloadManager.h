#pragma once

#include <atomic>
#include <vector>

#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/LoadingHooks.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

// Runs queued loading operations one at a time on the preload thread
// "MirunPreload", highest priority first, and hands the ones that need the
// main thread back to it through a slot and a semaphore. The main thread
// integrates loaded objects within a per-pass budget set by the thread's
// priority, and runs completion callbacks.
class PreloadManager final : public PreloadManagerHooks
{
public:
    PreloadManager();
    ~PreloadManager() override;
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Takes a reference, which travels with the operation until its callback ran.
    void AddToQueue(PreloadManagerOperation* operation);

    // 0 low, 1 below normal, 2 normal, 4 high; the background loading priority.
    void SetThreadPriority(int priority) { m_Thread.SetPriority(priority); }
    int GetThreadPriority() const { return m_Thread.GetPriority(); }

    // Once per pass: everything at once when an operation must complete this
    // frame, else one budgeted step.
    void UpdatePreloading() override;
    void UpdatePreloadingSingleStep();
    void WaitForAllOperations();
    // True while an operation is queued, current or performing.
    bool HasPendingOperations();

    // Holds off the thread's next operation; integrates while waiting, so an
    // operation waiting for the main thread can finish.
    void LockPreloading();
    void UnlockPreloading() { m_LoadingMutex.Unlock(); }

    // Ends the thread (integrating what it waits for), runs the finished
    // operations' callbacks and releases the queued ones without callback.
    void Stop();

    // Milliseconds of integration per pass for a thread priority.
    static double IntegrationBudgetSeconds(int priority);

private:
    static void* RunThread(void* manager);
    void Run();
    // Under the queue mutex: the first queued operation of the highest priority.
    PreloadManagerOperation* TakeNextOperation();
    void ProcessCompleted();

    Thread m_Thread;
    Semaphore m_IntegrationSemaphore;
    Mutex m_QueueMutex;
    Mutex m_LoadingMutex;
    std::vector<PreloadManagerOperation*> m_Queue;
    std::vector<PreloadManagerOperation*> m_Completed;
    PreloadManagerOperation* m_Current = nullptr;
    std::atomic<PreloadManagerOperation*> m_Integrating{nullptr};
    std::atomic<bool> m_QuitRequested{false};
};

// Made on first use.
PreloadManager& GetPreloadManager();
// The quit path: stops the thread if a manager exists.
void StopPreloadManager();
// Shutdown: stops and deletes the manager.
void ReleasePreloadManager();

// Collects the assets nothing references, on the main thread between loads.
AsyncOperation* UnloadUnusedAssetsAsync();
