/*
 * Starts, prioritises and joins pthreads, and remembers which thread is the main one. Run stores
 * the function and its argument in the object and passes the object itself to the new thread, so
 * the object must stay in place until WaitForExit has joined it. The running flag tells whether
 * the function is still at work, while the handle flag tells whether a join is owed. The
 * destructor joins nothing and only logs when either is still set.
 */
#include "Runtime/Threads/Thread.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <limits>
#include <sched.h>

namespace
{
std::atomic<Thread::ThreadID> s_MainThreadID{};

// Records the thread that loads the program before anything else runs.
const bool s_MainThreadRecorded = (Thread::SetCurrentThreadAsMainThread(), true);

Thread::SchedulingCalls s_SchedulingCalls = Thread::GetSystemSchedulingCalls();

// The line is the caller's, so the log points at the failure, not here.
void LogThreadError(const std::string& message, int line)
{
    LogConsoleMessageString(message, 0, __FILE__, line, kLogError);
}
} // namespace

Thread::Thread() = default;

Thread::~Thread()
{
    if (m_Running.load() || m_HasHandle)
        LogThreadError("***Thread was not cleaned up!***", __LINE__);
}

void* Thread::RunThreadWrapper(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    GetMemoryManager().ThreadInitialize(MemoryManager::kWorkerThreadTempStackSize);
    void* result = thread->m_EntryPoint(thread->m_UserData);
    // The flag drops before the allocator cleanup, so IsRunning() returning false does not mean
    // that the thread has ended; only the join in WaitForExit shows that.
    thread->m_Running.store(false);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    GetMemoryManager().ThreadCleanup();
    return result;
}

void Thread::Run(ThreadFunction function, void* userData, std::size_t stackSize, int /*processor*/)
{
    // All of this must be stored before pthread_create: the new thread may run and even finish
    // before that call returns, and a later store of true would hide its end.
    m_UserData = userData;
    m_EntryPoint = function;
    m_QuitRequested.store(false);
    m_Running.store(true);
    m_DefaultPriority = 0;

    pthread_attr_t attributes;
    pthread_attr_t* attributesToUse = nullptr;
    if (stackSize != 0)
    {
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, stackSize);
        attributesToUse = &attributes;
    }
    const int created = pthread_create(&m_Thread, attributesToUse, RunThreadWrapper, this);
    if (attributesToUse)
        pthread_attr_destroy(attributesToUse);

    if (created != 0)
    {
        // Nothing will ever clear the running flag or need a join.
        m_Running.store(false);
        LogThreadError(FormatString("Failed to create thread (error %d)", created), __LINE__);
        return;
    }
    m_HasHandle = true;

    // The priority the thread was created with is the base from which PriorityForClass derives the
    // normal and below-normal classes.
    int policy = 0;
    sched_param parameters{};
    if (s_SchedulingCalls.getParameters(m_Thread, &policy, &parameters) == 0)
        m_DefaultPriority = parameters.sched_priority;
    if (m_Priority != kNormalPriority)
        ApplyPriority(m_Priority);
}

void Thread::WaitForExit(bool signalQuit)
{
    // The request is only a flag: a function that does not poll IsQuitSignaled() keeps the join
    // below waiting until it returns by itself.
    if (m_Running.load() && signalQuit)
        m_QuitRequested.store(true);

    if (m_HasHandle)
    {
        const int joined = pthread_join(m_Thread, nullptr);
        if (joined != 0)
            LogThreadError(FormatString("Error joining threads: %d", joined), __LINE__);
        // A pthread may be joined once only, so dropping the handle makes a second WaitForExit
        // skip the join.
        m_HasHandle = false;
    }

    if (m_Running.load())
        LogThreadError("Thread shouldn't be running anymore", __LINE__);
    m_Running.store(false);
}

int Thread::PriorityForClass(int priorityClass, int minimum, int maximum, int defaultPriority)
{
    switch (priorityClass)
    {
    // Halfway between minimum and default, rounded towards the minimum: with 1 and 50 it gives 1 +
    // 49 / 2 = 25. Where a policy's minimum and maximum are both 0 and so is the default, every
    // class gives 0.
    case kBelowNormalPriority: return minimum + (defaultPriority - minimum) / 2;
    case kNormalPriority: return defaultPriority;
    case kHighestPriority: return maximum;
    default: return minimum;
    }
}

void Thread::ApplyPriority(int priorityClass)
{
    int policy = 0;
    sched_param parameters{};
    if (s_SchedulingCalls.getParameters(m_Thread, &policy, &parameters) != 0)
        LogThreadError("pthread_getschedparam(m_Thread, &policy, &param)", __LINE__);

    parameters.sched_priority = PriorityForClass(priorityClass, sched_get_priority_min(policy),
                                                 sched_get_priority_max(policy), m_DefaultPriority);
    if (s_SchedulingCalls.setParameters(m_Thread, policy, &parameters) != 0)
        LogThreadError("pthread_setschedparam(m_Thread, policy, &param)", __LINE__);
}

void Thread::SetPriority(int priorityClass)
{
    // Setting the class the thread already has makes no system call.
    if (m_Running.load() && m_HasHandle && priorityClass != m_Priority)
        ApplyPriority(priorityClass);
    m_Priority = priorityClass;
}

void Thread::SetSchedulingCalls(const SchedulingCalls& calls)
{
    s_SchedulingCalls = calls;
}

Thread::SchedulingCalls Thread::GetSystemSchedulingCalls()
{
    return SchedulingCalls{pthread_getschedparam, pthread_setschedparam};
}

timespec Thread::SleepDuration(double seconds)
{
    // Split with the double itself: rounding through single precision can
    // leave a negative fraction, which nanosleep rejects without sleeping.
    if (!(seconds > 0.0))
        return timespec{0, 0};
    // A larger value would not fit time_t, and converting it would be undefined, so the wait is
    // capped.
    if (seconds >= static_cast<double>(std::numeric_limits<time_t>::max()))
        return timespec{std::numeric_limits<time_t>::max(), 0};
    const double wholeSeconds = std::floor(seconds);
    // For 1.25 seconds the fraction 0.25 becomes 250000 microseconds, stored as 250000000
    // nanoseconds. Anything below a microsecond is cut off.
    const long microseconds = static_cast<long>((seconds - wholeSeconds) * 1000000.0);
    return timespec{static_cast<time_t>(wholeSeconds), microseconds * 1000};
}

void Thread::Sleep(double seconds)
{
    timespec remaining = SleepDuration(seconds);
    // nanosleep writes the time still left into its second argument, so a sleep broken by a signal
    // resumes with the rest instead of starting over.
    while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR)
    {
    }
}

Thread::ThreadID Thread::GetCurrentThreadID()
{
    return pthread_self();
}

bool Thread::IsCurrentThread(ThreadID id)
{
    return pthread_equal(id, pthread_self()) != 0;
}

void Thread::SetCurrentThreadAsMainThread()
{
    s_MainThreadID.store(pthread_self());
}

bool Thread::CurrentThreadIsMainThread()
{
    return IsCurrentThread(s_MainThreadID.load());
}
