#pragma once

#include <string>

#include "Runtime/Threads/Mutex.h"

// One ping of an address, shared by the script's Ping object and the worker
// that runs it. Every field is read and written under the record's mutex;
// the reference count keeps the record alive while the worker still uses it
// after the script let go of it.
class PingRecord {
public:
    // Time -1, not done, one reference (the creator's).
    static PingRecord* Create(const std::string& address);

    int GetTime();
    bool IsDone();
    std::string GetAddress();
    int GetReferenceCount();

    void Retain();
    // Frees the record when the last reference goes.
    void Release();
    // Ends the attempt: time (-1 when nothing was measured) and done.
    void Finish(int time);

private:
    explicit PingRecord(const std::string& address) : m_Address(address) {}
    ~PingRecord() = default;

    Mutex m_Mutex;
    int m_Time = -1;
    bool m_Done = false;
    std::string m_Address;
    int m_ReferenceCount = 1;
};
