#pragma once

#include <semaphore.h>

// A counting semaphore starting at 0. Failures of the system calls are logged
// here, so callers only see the wait return.
class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Adds one to the count, waking one waiter.
    void Signal();

    // Blocks until the count is above 0, then takes one.
    void WaitForSignal();

    // Takes one when the count is above 0; never blocks.
    bool TryWaitForSignal();

private:
    sem_t m_Semaphore;
    bool m_Created = false;
};
