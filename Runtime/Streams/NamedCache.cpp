/*
 * Tracks the entries of one cache folder, keeps their total size under a limit and persists the
 * folder's expiry in its __info file. Open reads that file and may start a thread whose Scan
 * measures each entry folder and passes it to AddEntry. m_Entries stays sorted by last use, which
 * FreeSpace relies on to evict the oldest first and WriteInfoLocked to record the oldest use.
 * m_Mutex guards the entries and the byte count between the scan and other callers; m_Ready turns
 * true when the scan ends.
 */
#include "Runtime/Streams/NamedCache.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

#include "Runtime/Streams/CacheFiles.h"
#include "Runtime/Streams/CachingManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
int VersionOfFolder(const std::string& path)
{
    // Searches from the right so the name itself may contain '@': "a@b@12" gives 12, and a name
    // without '@' gives 0.
    const size_t at = path.rfind('@');
    return at == std::string::npos ? 0 : std::atoi(path.c_str() + at + 1);
}

int64_t FolderSize(const std::string& folder)
{
    std::set<std::string> files;
    GetFolderContentsAtPath(folder, files);
    int64_t size = 0;
    for (const std::string& file : files)
        size += IsDirectory(file) ? FolderSize(file) : static_cast<int64_t>(GetFileLength(file));
    return size;
}
} // namespace

NamedCache::NamedCache(int64_t maximumSpace)
    : m_ExpirationTime(INT_MAX), m_MaximumSpace(maximumSpace), m_ExpirationDelay(kMaxCacheExpirationDelay)
{
}

NamedCache::~NamedCache()
{
    StopScan();
}

void NamedCache::WaitForScan()
{
    // Lets the scan run to its end, unlike StopScan, which signals it to quit.
    if (m_ScanStarted)
        m_ScanThread.WaitForExit();
    m_ScanStarted = false;
}

void NamedCache::StopScan()
{
    if (m_ScanStarted)
        m_ScanThread.WaitForExit(true);
    m_ScanStarted = false;
}

void NamedCache::Open(const std::string& name, bool startScan)
{
    m_Name = name;
    // Default expiry, kept when __info is absent or does not parse.
    m_ExpirationTime = CurrentCacheTime() + m_ExpirationDelay;
    std::string text;
    CacheInfo info;
    if (ReadFileToBuffer(text, GetFolder("__info", false)) && ParseCacheInfo(text, info))
        m_ExpirationTime = static_cast<int>(info.expirationTime);
    if (!startScan)
    {
        m_Ready = true;
        return;
    }
    m_Ready = false;
    {
        // Emptied before the thread starts, since the scan adds every folder it finds again.
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        m_BytesOccupied = 0;
        m_Entries.clear();
    }
    m_ScanStarted = true;
    m_ScanThread.SetName("NamedCacheScan");
    m_ScanThread.Run(&NamedCache::ScanThread, this);
}

std::string NamedCache::GetFolder(const std::string& relative, bool create) const
{
    return GetCachePath(relative.empty() ? m_Name : m_Name + "/" + relative, create);
}

void* NamedCache::ScanThread(void* cache)
{
    static_cast<NamedCache*>(cache)->Scan();
    return nullptr;
}

void NamedCache::Scan()
{
    std::set<std::string> folders;
    const std::string folder = GetFolder("", false);
    if (!folder.empty())
        GetFolderContentsAtPath(folder, folders);
    for (const std::string& entry : folders)
    {
        // Quitting leaves the remaining folders uncounted, yet the info is still written and the
        // cache still becomes ready.
        if (m_ScanThread.IsQuitSignaled())
            break;
        if (IsDirectory(entry))
            AddEntry(entry, FolderSize(entry));
    }
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    WriteInfoLocked(false);
    m_Ready = true;
}

void NamedCache::InsertEntry(const CachedEntry& entry)
{
    // upper_bound places an entry behind those with the same time: 20 inserted into 10, 20, 30
    // lands before 30. The front is therefore always the least recently used.
    const auto at = std::upper_bound(m_Entries.begin(), m_Entries.end(), entry.lastUsed,
                                     [](int time, const CachedEntry& other) { return time < other.lastUsed; });
    m_Entries.insert(at, entry);
}

void NamedCache::AddEntry(const std::string& path, int64_t size)
{
    int lastUsed = 0;
    ReadEntryInfo(path, lastUsed, nullptr);
    // With the time at 1000 and a delay of 600, an entry last used at 399 is deleted and one at
    // 400 is kept. A lastUsed of 0 never counts as expired.
    if (lastUsed > 0 && lastUsed < CurrentCacheTime() - m_ExpirationDelay)
    {
        DeleteFileOrDirectory(path);
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_BytesOccupied += size;
    InsertEntry(CachedEntry{path, static_cast<int>(size), VersionOfFolder(GetLastPathNameComponent(path)), lastUsed});
}

bool NamedCache::FreeSpace(int64_t needed)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // With a maximum of 100, 90 occupied and 30 needed, evicting an entry of 25 leaves 35 free and
    // ends the loop.
    for (auto it = m_Entries.begin(); it != m_Entries.end() && m_MaximumSpace - m_BytesOccupied < needed;)
    {
        // A folder that has already vanished only needs its accounting dropped. One that is in use
        // or cannot be deleted is passed over and stays counted.
        const bool gone = !IsDirectory(it->path);
        if (gone || (!IsFileOrDirectoryInUse(it->path) && DeleteFileOrDirectory(it->path)))
        {
            m_BytesOccupied -= it->size;
            it = m_Entries.erase(it);
        }
        else
            ++it;
    }
    return m_MaximumSpace - m_BytesOccupied >= needed;
}

void NamedCache::MarkEntryUsed(const std::string& path, int time)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    const auto it =
        std::find_if(m_Entries.begin(), m_Entries.end(), [&](const CachedEntry& entry) { return entry.path == path; });
    if (it == m_Entries.end())
        return;
    // Copied first because erase destroys the element; inserting it again restores the sort order.
    CachedEntry entry = *it;
    m_Entries.erase(it);
    entry.lastUsed = time;
    InsertEntry(entry);
}

bool NamedCache::Clean()
{
    // Must come before the lock: the scan takes m_Mutex itself, so waiting for it while holding
    // the mutex could deadlock.
    StopScan();
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // The accounting is reset only when the cleaning succeeded, though the result is true either
    // way.
    if (GetCachingManager().CleanNamedCache(m_Name))
    {
        m_BytesOccupied = 0;
        m_Entries.clear();
    }
    return true;
}

void NamedCache::SetExpirationDelay(int seconds)
{
    m_ExpirationDelay = seconds;
    if (seconds > kMaxCacheExpirationDelay)
    {
        LogConsoleMessageString(FormatString("Cache expiration may not be higher then %d", kMaxCacheExpirationDelay), 0,
                                __FILE__, __LINE__, kLogError);
        m_ExpirationDelay = kMaxCacheExpirationDelay;
    }
    // Renews the expiry so that it follows the new delay at once.
    WriteInfo(true);
}

void NamedCache::WriteInfo(bool renew)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    WriteInfoLocked(renew);
}

void NamedCache::WriteInfoLocked(bool renew)
{
    const std::string folder = GetFolder("", false);
    if (folder.empty() || !IsDirectory(folder))
        return;
    // Without renew, as at the end of a scan, the expiry found by Open is written back unchanged.
    if (renew)
        m_ExpirationTime = CurrentCacheTime() + m_ExpirationDelay;
    CacheInfo info;
    info.expirationTime = static_cast<uint32_t>(m_ExpirationTime);
    info.oldestLastUse = m_Entries.empty() ? 0 : static_cast<uint32_t>(m_Entries.front().lastUsed);
    const std::string text = FormatCacheInfo(info);
    // Another process may hold the file for a moment.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        if (WriteBytesToFile(text.data(), text.size(), AppendPathName(folder, "__info")))
            return;
        // m_Mutex stays held during these waits, so other callers wait too. After five failed
        // tries it gives up without telling the caller.
        Thread::Sleep(0.2);
    }
}

int64_t NamedCache::GetBytesOccupied() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_BytesOccupied;
}

std::vector<CachedEntry> NamedCache::GetEntries() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // A copy taken under the lock, so the caller can walk it while the scan goes on.
    return m_Entries;
}
