/*
 * Wraps a POSIX semaphore so that callers handle no error codes: a failed system call is logged
 * with its errno and the method returns.
 */
#include "Runtime/Threads/Semaphore.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <cerrno>

namespace
{
void ReportSemaphoreFailure(const char* action)
{
    LogConsoleMessageString(FormatString("Failed to %s a semaphore (errno:%d)", action, errno), 0,
                            "./Runtime/Threads/Semaphore.h", __LINE__, kLogError);
}
} // namespace

Semaphore::Semaphore()
{
    // The middle 0 keeps the semaphore private to this process; the last is the starting count.
    m_Created = sem_init(&m_Semaphore, 0, 0) == 0;
    if (!m_Created)
        ReportSemaphoreFailure("open");
}

Semaphore::~Semaphore()
{
    // sem_destroy may only be given a semaphore that sem_init set up.
    if (m_Created && sem_destroy(&m_Semaphore) != 0)
        ReportSemaphoreFailure("close");
}

void Semaphore::Signal()
{
    if (sem_post(&m_Semaphore) != 0)
        ReportSemaphoreFailure("post to");
}

void Semaphore::WaitForSignal()
{
    // A signal handler interrupting the wait has not taken a count: wait again
    // so every return matches exactly one Signal.
    int waited;
    do
        waited = sem_wait(&m_Semaphore);
    while (waited != 0 && errno == EINTR);
    if (waited != 0)
        ReportSemaphoreFailure("wait on");
}

bool Semaphore::TryWaitForSignal()
{
    int taken;
    do
        taken = sem_trywait(&m_Semaphore);
    while (taken != 0 && errno == EINTR);
    // EAGAIN only says that the count was 0, the ordinary false result, so it is not logged.
    if (taken != 0 && errno != EAGAIN)
        ReportSemaphoreFailure("wait on");
    return taken == 0;
}
