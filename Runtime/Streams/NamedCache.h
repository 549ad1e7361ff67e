#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Threads/Thread.h"

struct CachedEntry
{
    std::string path;
    int size = 0;
    int version = 0;
    int lastUsed = 0;
};

// One open cache folder: its size accounting (learned by a background scan),
// expiry and least-recently-used eviction.
class NamedCache
{
public:
    explicit NamedCache(int64_t maximumSpace);
    ~NamedCache();
    NamedCache(const NamedCache&) = delete;
    NamedCache& operator=(const NamedCache&) = delete;

    void Open(const std::string& name, bool startScan);
    // The cache folder joined with the relative path ("" when unavailable).
    std::string GetFolder(const std::string& relative, bool create) const;

    // Accounts a finished entry, or deletes it when it has expired.
    void AddEntry(const std::string& path, int64_t size);
    // Evicts unused entries, oldest first, until needed bytes are free.
    bool FreeSpace(int64_t needed);
    void MarkEntryUsed(const std::string& path, int time);
    bool Clean();

    void SetExpirationDelay(int seconds);
    int GetExpirationDelay() const { return m_ExpirationDelay; }
    void WriteInfo(bool renew);

    bool IsReady() const { return m_Ready; }
    void WaitForScan();
    const std::string& GetName() const { return m_Name; }
    int GetExpirationTime() const { return m_ExpirationTime; }
    int64_t GetBytesOccupied() const;
    int64_t GetMaximumSpace() const { return m_MaximumSpace; }
    void SetMaximumSpace(int64_t bytes) { m_MaximumSpace = bytes; }
    std::vector<CachedEntry> GetEntries() const;

private:
    static void* ScanThread(void* cache);
    void Scan();
    // Asks a running scan to quit and waits for it.
    void StopScan();
    void WriteInfoLocked(bool renew);
    void InsertEntry(const CachedEntry& entry);

    std::string m_Name;
    int m_ExpirationTime;
    int64_t m_BytesOccupied = 0;
    std::atomic<int64_t> m_MaximumSpace;
    int m_ExpirationDelay;
    Thread m_ScanThread;
    bool m_ScanStarted = false;
    mutable std::recursive_mutex m_Mutex;
    std::atomic<bool> m_Ready{false};
    std::vector<CachedEntry> m_Entries;
};
