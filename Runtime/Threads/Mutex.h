#pragma once

#include <pthread.h>

// Always recursive: engine code re-enters its own locked sections (a manager
// calling back into itself under its lock) and must not deadlock there.
class Mutex
{
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();
    bool TryLock();

    // True only when another thread holds the mutex: the owner itself can
    // take it again, so it sees false.
    bool IsLocked();

    // Holds the mutex for the lifetime of a scope.
    class AutoLock
    {
    public:
        explicit AutoLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        Mutex& m_Mutex;
    };

private:
    pthread_mutex_t m_Mutex;
};
