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
    m_CurrentCache.reset();
    m_CurrentCache = std::make_unique<NamedCache>(maximumSpace);
    // The name is set before the info is renewed, so the info lands in the
    // cache's own folder.
    m_CurrentCache->Open(name, true);
    if (!m_CurrentCache->GetFolder("", false).empty() && IsDirectory(m_CurrentCache->GetFolder("", false)))
        m_CurrentCache->WriteInfo(true);
}

std::string CachingManager::EntryFolder(const std::string& url, int version)
{
    return m_CurrentCache->GetFolder(GetCacheFolderName(url, version), false);
}

bool CachingManager::IsVersionCached(const std::string& url, int version)
{
    const std::string folder = EntryFolder(url, version);
    int time = 0;
    return !folder.empty() && IsDirectory(folder) && ReadEntryInfo(folder, time, nullptr);
}

bool CachingManager::MarkAsUsed(const std::string& url, int version)
{
    const std::string folder = EntryFolder(url, version);
    int time = 0;
    std::vector<std::string> names;
    if (folder.empty() || !IsDirectory(folder) || !ReadEntryInfo(folder, time, &names))
        return false;
    const int now = CurrentCacheTime();
    WriteEntryInfo(folder, names, now);
    m_CurrentCache->MarkEntryUsed(folder, now);
    return true;
}

bool CachingManager::SetNoBackupFlag(const std::string& url, int version, bool noBackup)
{
    const std::string folder = EntryFolder(url, version);
    int time = 0;
    std::vector<std::string> names;
    if (folder.empty() || !IsDirectory(folder) || !ReadEntryInfo(folder, time, &names))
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
    const std::string folder = GetCachePath(name, false);
    if (folder.empty() || IsFileOrDirectoryInUse(folder))
        return false;
    m_CacheIndex.clear();
    m_CacheIndexBuilt = false;
    return DeleteFileOrDirectory(folder);
}

const std::vector<std::unique_ptr<NamedCache>>& CachingManager::GetCacheIndex()
{
    if (m_CacheIndexBuilt)
        return m_CacheIndex;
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
        if (cache->GetExpirationTime() >= CurrentCacheTime())
            m_CacheIndex.push_back(std::move(cache));
        else
        {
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
