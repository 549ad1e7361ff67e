#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Streams/NamedCache.h"

// Holds the current disk cache ("Shared" unless a caller picks another), the
// caches index and the enabled switch cached downloads consult.
class CachingManager
{
public:
    static constexpr int64_t kUnlimitedSpace = INT64_MAX;

    CachingManager();

    // Back to the "Shared" cache with unlimited space; stale temporary
    // folders are removed.
    void ResetToSharedCache();
    void SetCurrentCache(const std::string& name, int64_t maximumSpace);
    NamedCache& GetCurrentCache() { return *m_CurrentCache; }

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

    bool IsVersionCached(const std::string& url, int version);
    // Renews the entry's last use; false when it is not cached.
    bool MarkAsUsed(const std::string& url, int version);
    // Marks every file of the entry as kept out of device backups (set) or
    // not (reset); false when the entry is not cached.
    bool SetNoBackupFlag(const std::string& url, int version, bool noBackup);
    // Deletes the named cache's folder unless a file in it is in use.
    bool CleanNamedCache(const std::string& name);
    // Every cache folder under the root; expired caches are deleted.
    const std::vector<std::unique_ptr<NamedCache>>& GetCacheIndex();

private:
    // Finds the (url, version) entry's folder and reads its info (the file
    // names too, when asked); false when the entry is not cached.
    bool ReadCachedEntry(const std::string& url, int version, std::string& folder, std::vector<std::string>* names);

    bool m_Enabled = true;
    std::unique_ptr<NamedCache> m_CurrentCache;
    std::vector<std::unique_ptr<NamedCache>> m_CacheIndex;
    bool m_CacheIndexBuilt = false;
};

// Created on first use with the shared cache.
CachingManager& GetCachingManager();
