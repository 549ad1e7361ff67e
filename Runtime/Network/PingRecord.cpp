/*
 * Keeps a ping's result and reference count under one mutex, so script and worker can share the
 * record.
 */
#include "Runtime/Network/PingRecord.h"

PingRecord* PingRecord::Create(const std::string& address)
{
    return new PingRecord(address);
}

int PingRecord::GetTime()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Time;
}

bool PingRecord::IsDone()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Done;
}

std::string PingRecord::GetAddress()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Address;
}

int PingRecord::GetReferenceCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_ReferenceCount;
}

void PingRecord::Retain()
{
    Mutex::AutoLock lock(m_Mutex);
    ++m_ReferenceCount;
}

void PingRecord::Release()
{
    bool last = false;
    {
        Mutex::AutoLock lock(m_Mutex);
        // Decided under the lock but deleted outside it, because the lock must be released before
        // its mutex is destroyed with the record.
        last = --m_ReferenceCount == 0;
    }
    if (last)
        delete this;
}

void PingRecord::Finish(int time)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Time = time;
    m_Done = true;
}
