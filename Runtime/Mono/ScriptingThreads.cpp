#include "Runtime/Mono/ScriptingThreads.h"

#include <array>

#include "Runtime/Threads/Mutex.h"

// The runtime's own unregistering of a thread, which it otherwise does only
// when the thread ends; exported, though not in its public headers.
extern "C" void mono_thread_info_detach(void);

namespace
{
struct AttachedThread
{
    Thread::ThreadID thread{};
    int count = 0;

    bool IsFree() const { return count == 0; }
    bool IsCurrent() const { return !IsFree() && Thread::IsCurrentThread(thread); }
};

constexpr int kAttachedThreadSlots = 4;

// Made at static initialisation, before any foreign thread can start.
Mutex gAttachedThreadsMutex;
std::array<AttachedThread, kAttachedThreadSlots> gAttachedThreads;

AttachedThread* FindCurrentThreadSlot()
{
    for (AttachedThread& slot : gAttachedThreads)
    {
        if (slot.IsCurrent())
            return &slot;
    }
    return nullptr;
}

AttachedThread* FindFreeSlot()
{
    for (AttachedThread& slot : gAttachedThreads)
    {
        if (slot.IsFree())
            return &slot;
    }
    return nullptr;
}
} // namespace

Thread::ThreadID AttachScriptingThread(MonoDomain* domain)
{
    Mutex::AutoLock lock(gAttachedThreadsMutex);
    AttachedThread* slot = FindCurrentThreadSlot();
    if (slot == nullptr)
    {
        slot = FindFreeSlot();
        if (slot == nullptr)
            return Thread::ThreadID{};
        slot->thread = Thread::GetCurrentThreadID();
        mono_thread_attach(domain);
    }
    ++slot->count;
    return slot->thread;
}

int DetachScriptingThread()
{
    Mutex::AutoLock lock(gAttachedThreadsMutex);
    AttachedThread* slot = FindCurrentThreadSlot();
    if (slot == nullptr)
        return 0;
    if (--slot->count == 0)
    {
        // The runtime's thread object is asked for now: a collection since
        // the attach may have moved it.
        mono_thread_detach(mono_thread_current());
        // A thread that lives on (a pool's worker) would otherwise stay known
        // to the collector, which then waits for it at every collection.
        mono_thread_info_detach();
        *slot = AttachedThread{};
    }
    return 1;
}
