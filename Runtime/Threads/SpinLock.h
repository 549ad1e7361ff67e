#pragma once

#include <atomic>
#include <sched.h>

// A lock for sections of a few dozen instructions that never call out: one
// atomic exchange to take it, one store to give it back. Not recursive. A
// waiter spins briefly, then yields its time slice to the holder.
class SpinLock
{
public:
    SpinLock() = default;
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    void Lock()
    {
        if (m_Held.exchange(true, std::memory_order_acquire))
            LockContended();
    }
    // Takes the lock only when no one holds it.
    bool TryLock() { return !m_Held.exchange(true, std::memory_order_acquire); }
    void Unlock() { m_Held.store(false, std::memory_order_release); }

    class AutoLock
    {
    public:
        explicit AutoLock(SpinLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        SpinLock& m_Lock;
    };

private:
    // Kept out of line, so the callers' paths that find the lock free are
    // not laid out around the wait.
    [[gnu::noinline, gnu::cold]] void LockContended()
    {
        do
        {
            int spins = 0;
            while (m_Held.load(std::memory_order_relaxed))
            {
                if (++spins < kSpinsBeforeYield)
                    __builtin_ia32_pause();
                else
                    sched_yield();
            }
        } while (m_Held.exchange(true, std::memory_order_acquire));
    }

    static constexpr int kSpinsBeforeYield = 64;
    std::atomic<bool> m_Held{false};
};
