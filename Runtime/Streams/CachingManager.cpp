/*
 * Keeps one current named cache and an index of all the caches under the cache root, both backed
 * by folders on disk. The per-entry calls turn a URL and version into a folder of the current
 * cache, read its info through ReadCachedEntry and act only when that succeeds. The index is built
 * on first request and then reused until a reset or CleanNamedCache clears it.
 */
#include "Runtime/Streams/CacheFiles.h"

#include <set>

#include "Runtime/Streams/CachingManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/NoBackupFlag.h"
#include "Runtime/Utilities/PathNameUtility.h"

CachingManager::CachingManager()
{
    ResetToSharedCache();
}

void CachingManager::ResetToSharedCache()
{
    m_CacheIndex.clear();
    m_CacheIndexBuilt = false;
    m_CurrentCache.reset();
    SetCurrentCache("Shared", kUnlimitedSpace);
    CleanupTempFolders();
    m_Enabled = true;
}

void CachingManager::SetCurrentCache(const std::string& name, int64_t maximumSpace)
{
    // Assignment alone would build the new cache before destroying the old one, so both would
    // exist at once, perhaps on the same folder.
    m_CurrentCache.reset();
    m_CurrentCache = std::make_unique<NamedCache>(maximumSpace);
    // The name is set before the info is renewed, so the info lands in the
    // cache's own folder.
    m_CurrentCache->Open(name, true);
    // Writing the info checks that the folder is there.
    m_CurrentCache->WriteInfo(true);
}

bool CachingManager::ReadCachedEntry(const std::string& url, int version, std::string& folder,
                                     std::vector<std::string>* names)
{
    folder = m_CurrentCache->GetFolder(GetCacheFolderName(url, version), false);
    int time = 0;
    // A folder without readable entry info counts as not cached. The folder argument is filled in
    // even when the result is false.
    return !folder.empty() && IsDirectory(folder) && ReadEntryInfo(folder, time, names);
}

bool CachingManager::IsVersionCached(const std::string& url, int version)
{
    std::string folder;
    return ReadCachedEntry(url, version, folder, nullptr);
}

bool CachingManager::MarkAsUsed(const std::string& url, int version)
{
    std::string folder;
    std::vector<std::string> names;
    if (!ReadCachedEntry(url, version, folder, &names))
        return false;
    // One time value goes to both the info file and the cache object, so the two agree.
    const int now = CurrentCacheTime();
    WriteEntryInfo(folder, names, now);
    m_CurrentCache->MarkEntryUsed(folder, now);
    return true;
}

bool CachingManager::SetNoBackupFlag(const std::string& url, int version, bool noBackup)
{
    std::string folder;
    std::vector<std::string> names;
    if (!ReadCachedEntry(url, version, folder, &names))
        return false;
    for (const std::string& name : names)
    {
        const std::string path = AppendPathName(folder, name);
        if (noBackup)
            ::SetNoBackupFlag(path);
        else
            ResetNoBackupFlag(path);
    }
    return true;
}

bool CachingManager::CleanNamedCache(const std::string& name)
{
    // The name is checked before it becomes a path, because that path is deleted below.
    if (!IsSafeCacheFolderName(name))
        return false;
    const std::string folder = GetCachePath(name, false);
    if (folder.empty() || IsFileOrDirectoryInUse(folder))
        return false;
    // Empties the vector that earlier GetCacheIndex callers may still refer to. The next call
    // scans the disk again, even if the deletion fails.
    m_CacheIndex.clear();
    m_CacheIndexBuilt = false;
    return DeleteFileOrDirectory(folder);
}

const std::vector<std::unique_ptr<NamedCache>>& CachingManager::GetCacheIndex()
{
    if (m_CacheIndexBuilt)
        return m_CacheIndex;
    // Set before the scan, so an empty result or a missing root is remembered too.
    m_CacheIndexBuilt = true;
    std::set<std::string> folders;
    const std::string root = GetCacheRootPath();
    if (!root.empty())
        GetFolderContentsAtPath(root, folders);
    for (const std::string& folder : folders)
    {
        const std::string name = GetLastPathNameComponent(folder);
        if (name == "Temp" || !IsDirectory(folder))
            continue;
        auto cache = std::make_unique<NamedCache>(kUnlimitedSpace);
        cache->Open(name, true);
        // A cache that expires at 1000 is still kept at time 1000 and deleted from 1001 on.
        if (cache->GetExpirationTime() >= CurrentCacheTime())
            m_CacheIndex.push_back(std::move(cache));
        else
        {
            // Destroyed first, so its destructor runs while the folder still exists.
            cache.reset();
            DeleteFileOrDirectory(folder);
        }
    }
    return m_CacheIndex;
}

CachingManager& GetCachingManager()
{
    static CachingManager manager;
    return manager;
}
