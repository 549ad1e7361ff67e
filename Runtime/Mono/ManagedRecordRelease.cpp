/*
 * Hands native records from any thread to the main thread through a locked queue with an atomic
 * flag in front. TakeManagedRecord detaches the record from its managed object first, so each
 * record is handed over once.
 */
#include "Runtime/Mono/ManagedRecordRelease.h"

#include <atomic>
#include <utility>
#include <vector>

#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
struct QueuedRelease
{
    void* record;
    ManagedRecordRelease release;
};

// Lets the main thread skip the lock while finalizers queued nothing.
std::atomic<bool> gHasQueuedReleases{false};

Mutex& ReleaseQueueMutex()
{
    static Mutex* mutex = new Mutex;
    return *mutex;
}

std::vector<QueuedRelease>& ReleaseQueue()
{
    static auto* queue = new std::vector<QueuedRelease>;
    return *queue;
}
} // namespace

void QueueManagedRecordRelease(void* record, ManagedRecordRelease release)
{
    if (record == nullptr)
        return;
    Mutex::AutoLock lock(ReleaseQueueMutex());
    ReleaseQueue().push_back({record, release});
    // Set under the lock, so the drain cannot clear the flag for a record it did not take.
    gHasQueuedReleases.store(true, std::memory_order_release);
}

void RunQueuedManagedRecordReleases()
{
    if (!gHasQueuedReleases.load(std::memory_order_acquire))
        return;
    std::vector<QueuedRelease> queued;
    {
        Mutex::AutoLock lock(ReleaseQueueMutex());
        // The releases run after the lock is dropped, so one may queue another record without
        // deadlock; that record waits for the next drain.
        queued.swap(ReleaseQueue());
        gHasQueuedReleases.store(false, std::memory_order_relaxed);
    }
    for (const QueuedRelease& entry : queued)
        entry.release(entry.record);
}

void* TakeManagedRecord(MonoObject* managed)
{
    if (managed == nullptr)
        return nullptr;
    void* field = FirstInstanceFieldAddress(managed);
    // Of two racing callers one gets the address and the other null, which queueing ignores.
    if (field == nullptr)
        return nullptr;
    // The finalizer and an explicit release may race for the same field.
    return __atomic_exchange_n(static_cast<void**>(field), nullptr, __ATOMIC_ACQ_REL);
}
