#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The disk cache's folder tree and its two small text files. The tree lives
// under the host's caches folder: "MirunCache"/<cache name>/<40 hex digits>
// per entry, and "MirunCache"/"Temp"/<32 hex digits> per stream being written.

constexpr int kMaxCacheExpirationDelay = 12960000; // 150 days

// "" when the host has no caches folder.
std::string GetCacheRootPath();
// Joins the root and the relative path; with create, makes the folder (and
// its parents) and gives "" when that fails.
std::string GetCachePath(const std::string& relative, bool create);

// SHA-1 (40 lowercase hex digits) of the URL without its query, with "@<version>"
// appended unless the version is 0.
std::string GetCacheFolderName(const std::string& url, int version);

// One path component: scripts name caches, so a name that could reach the
// root itself or anything outside it is refused.
bool IsSafeCacheFolderName(const std::string& name);
// Names of files written into or read from a cache entry come from the
// download: a name that could leave the folder or replace its bookkeeping is
// refused.
bool IsSafeCacheFileName(const std::string& name);

// Entry info: "-1", last-use time, file count, then the file names, one per line.
bool WriteEntryInfo(const std::string& folder, const std::vector<std::string>& names, int time);
bool ReadEntryInfo(const std::string& folder, int& time, std::vector<std::string>* names);

struct CacheInfo
{
    int64_t expirationTime = 0;
    int64_t oldestLastUse = 0;
};
std::string FormatCacheInfo(const CacheInfo& info);
bool ParseCacheInfo(const std::string& text, CacheInfo& info);

// Every folder under root/"Temp" is deleted unless it holds a "__lock" that
// another writer still keeps open.
void CleanupTempFolders();
// A fresh root/"Temp"/<32 hex digits> folder; "" on failure.
std::string CreateTempCacheFolder();

int CurrentCacheTime();
