#pragma once

#include <atomic>
#include <cstddef>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <string>

// A platform thread that owns a temporary stack allocator for the whole run of
// its function, so temp-label allocations on it never reach the shared heap.
class Thread
{
public:
    using ThreadID = pthread_t;
    using ThreadFunction = void* (*)(void* userData);

    enum PriorityClass
    {
        kLowPriority = 0,
        kBelowNormalPriority = 1,
        kNormalPriority = 2,
        kHighestPriority = 4,
    };

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // stackSize 0 takes the platform's default; processor is only a hint and
    // this platform does not pin threads, so it is ignored.
    void Run(ThreadFunction function, void* userData, std::size_t stackSize = 0, int processor = -1);

    // Joins the thread; with signalQuit the thread function first sees
    // IsQuitSignaled() turn true.
    void WaitForExit(bool signalQuit = false);

    // Takes effect at once on a running thread, or when Run starts it.
    void SetPriority(int priorityClass);
    int GetPriority() const { return m_Priority; }

    bool IsRunning() const { return m_Running.load(); }
    bool IsQuitSignaled() const { return m_QuitRequested.load(); }

    void SetName(const char* name) { m_Name = name ? name : ""; }
    const std::string& GetName() const { return m_Name; }

    static void Sleep(double seconds);

    // The interval Sleep waits for: whole seconds plus whole microseconds.
    // Negative or not-a-number durations give zero.
    static timespec SleepDuration(double seconds);

    // The scheduling priority a class maps to within a policy's range; every
    // class other than 1, 2 and 4 acts as 0.
    static int PriorityForClass(int priorityClass, int minimum, int maximum, int defaultPriority);

    // The two system calls through which priorities are read and applied;
    // tests put recording fakes in their place.
    struct SchedulingCalls
    {
        int (*getParameters)(pthread_t thread, int* policy, sched_param* parameters);
        int (*setParameters)(pthread_t thread, int policy, const sched_param* parameters);
    };
    static void SetSchedulingCalls(const SchedulingCalls& calls);
    static SchedulingCalls GetSystemSchedulingCalls();

    static ThreadID GetCurrentThreadID();
    static bool IsCurrentThread(ThreadID id);

    // The engine's main thread: recorded when the program loads and again
    // when the engine is initialised on the thread that will drive it.
    static void SetCurrentThreadAsMainThread();
    static bool CurrentThreadIsMainThread();

private:
    static void* RunThreadWrapper(void* thread);
    void ApplyPriority(int priorityClass);

    pthread_t m_Thread{};
    bool m_HasHandle = false;
    int m_DefaultPriority = 0;
    void* m_UserData = nullptr;
    ThreadFunction m_EntryPoint = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitRequested{false};
    int m_Priority = kNormalPriority;
    std::string m_Name;
};
