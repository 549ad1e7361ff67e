#pragma once

#include <cstddef>
#include <deque>

#include "Runtime/Network/IcmpSocket.h"
#include "Runtime/Threads/Thread.h"

class PingRecord;

// Runs the scripts' pings one at a time on one worker thread, in the order
// they were made. The queue is the main thread's alone; the worker touches
// only the record it was started on, under that record's mutex.
class PingWorker {
public:
    PingWorker() = default;
    ~PingWorker() { Shutdown(); }
    PingWorker(const PingWorker&) = delete;
    PingWorker& operator=(const PingWorker&) = delete;

    // Takes a reference for as long as the ping waits or runs; starts it at
    // once when the worker is idle.
    void Add(PingRecord& record);
    // Once a frame: the oldest waiting ping starts when the worker is idle.
    void Update();
    // Releases every waiting ping and waits for the running one.
    void Shutdown();

    bool IsRunning() const { return m_Thread.IsRunning(); }
    std::size_t GetQueuedCount() const { return m_Queue.size(); }
    // Null goes back to the system's sockets; the calls must outlive their use.
    void SetSocketCalls(IcmpSocketCalls* socket) { m_Socket = socket != nullptr ? socket : &m_SystemSocket; }

private:
    void Start(PingRecord& record);
    static void* Run(void* worker);

    Thread m_Thread;
    std::deque<PingRecord*> m_Queue;
    PingRecord* m_Running = nullptr;
    SystemIcmpSocket m_SystemSocket;
    IcmpSocketCalls* m_Socket = &m_SystemSocket;
};
