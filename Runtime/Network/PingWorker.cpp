/*
 * Starts pings singly on a worker thread, queueing those added while one runs until Update finds
 * the thread idle.
 */
#include "Runtime/Network/PingWorker.h"

#include "Runtime/Network/PingAttempt.h"
#include "Runtime/Network/PingRecord.h"

void PingWorker::Add(PingRecord& record)
{
    // This reference is given up by RunPingAttempt, or by Shutdown if the ping never started.
    record.Retain();
    if (IsRunning())
        m_Queue.push_back(&record);
    else
        Start(record);
}

void PingWorker::Update()
{
    if (m_Queue.empty() || IsRunning())
        return;
    PingRecord* oldest = m_Queue.front();
    m_Queue.pop_front();
    Start(*oldest);
}

void PingWorker::Shutdown()
{
    for (PingRecord* waiting : m_Queue)
        waiting->Release();
    m_Queue.clear();
    m_Thread.WaitForExit();
}

void PingWorker::Start(PingRecord& record)
{
    // The previous run has ended; its handle is joined before the next.
    m_Thread.WaitForExit();
    // Set before the thread starts, because Run reads it there.
    m_Running = &record;
    m_Thread.Run(&PingWorker::Run, this);
}

void* PingWorker::Run(void* worker)
{
    PingWorker& self = *static_cast<PingWorker*>(worker);
    RunPingAttempt(*self.m_Running, *self.m_Socket);
    return nullptr;
}
