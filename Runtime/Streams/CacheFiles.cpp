/*
 * Names the folders of a download cache and reads and writes the small text records kept in them.
 * Paths start at GetCacheRootPath and pass through GetCachePath, where an empty string means
 * failure. Each record has a writer and a matching reader built on NonEmptyLines and ParseInteger,
 * so a format change must be made on both sides.
 */
#include "Runtime/Streams/CacheFiles.h"

#include <cinttypes>
#include <ctime>
#include <openssl/evp.h>
#include <random>
#include <set>

#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Reserved names inside an entry's folder; IsSafeCacheFileName refuses them so that cached files
// cannot overwrite them.
const char kEntryInfoName[] = "__info";
const char kLockName[] = "__lock";

// Empty lines vanish, so "a\n\nb" gives two lines, and a last line without a newline still counts.
// Callers therefore address lines by their place among the non-empty ones.
std::vector<std::string> NonEmptyLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Fails only when no number starts the text; trailing characters are ignored, so "12ab" gives 12.
bool ParseInteger(const std::string& text, long long& value)
{
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return end != text.c_str();
}
} // namespace

std::string GetCacheRootPath()
{
    const std::string caches = GetCachesFolderPath();
    return caches.empty() ? std::string() : AppendPathName(caches, "MirunCache");
}

std::string GetCachePath(const std::string& relative, bool create)
{
    const std::string root = GetCacheRootPath();
    if (root.empty())
        return std::string();
    const std::string path = relative.empty() ? root : root + "/" + relative;
    // Without create the path is returned whether or not it exists.
    if (create && !CreateDirectoryRecursive(path))
        return std::string();
    return path;
}

std::string GetCacheFolderName(const std::string& url, int version)
{
    // The query is left out of the key, so addresses that differ only there share a folder. For
    // "a/b?x=1" and version 3 the hashed key is "a/b@3"; version 0 adds no suffix. SHA-1 gives 20
    // bytes, hence 40 hex digits.
    std::string key = url.substr(0, url.find('?'));
    if (version != 0)
        key += FormatString("@%d", version);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha1(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i)
        hex += FormatString("%02x", digest[i]);
    return hex;
}

bool IsSafeCacheFolderName(const std::string& name)
{
    // Accepts a single path component only, so a name cannot lead out of its parent folder through
    // a slash or "..".
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool IsSafeCacheFileName(const std::string& name)
{
    return IsSafeCacheFolderName(name) && name != kEntryInfoName && name != kLockName;
}

bool WriteEntryInfo(const std::string& folder, const std::vector<std::string>& names, int time)
{
    // Two files a and b last used at 100 give the lines -1, 100, 2, a, b. ReadEntryInfo requires
    // the first to be negative.
    std::string text = FormatString("-1\n%d\n%d\n", time, static_cast<int>(names.size()));
    for (const std::string& name : names)
        text += name + "\n";
    return WriteBytesToFile(text.data(), text.size(), AppendPathName(folder, kEntryInfoName));
}

bool ReadEntryInfo(const std::string& folder, int& time, std::vector<std::string>* names)
{
    std::string text;
    if (!ReadFileToBuffer(text, AppendPathName(folder, kEntryInfoName)))
        return false;
    const std::vector<std::string> lines = NonEmptyLines(text);
    long long marker = 0;
    long long lastUse = 0;
    long long count = 0;
    if (lines.size() < 3 || !ParseInteger(lines[0], marker) || marker >= 0 || !ParseInteger(lines[1], lastUse) ||
        !ParseInteger(lines[2], count) || count < 0)
        return false;
    // An empty entry still carries one (unused) line after the count.
    if (static_cast<long long>(lines.size()) < 3 + std::max(count, 1LL))
        return false;
    time = static_cast<int>(lastUse);
    if (names)
    {
        names->assign(lines.begin() + 3, lines.begin() + 3 + count);
        // Names come from disk, so each is checked again. On failure time and names have already
        // been overwritten and should not be used.
        for (const std::string& name : *names)
            if (!IsSafeCacheFileName(name))
                return false;
    }
    return true;
}

std::string FormatCacheInfo(const CacheInfo& info)
{
    // The middle line is a positive marker, the opposite sign to the one in an entry's record.
    return FormatString("%llu\n%d\n%llu\n", static_cast<unsigned long long>(info.expirationTime), 1,
                        static_cast<unsigned long long>(info.oldestLastUse));
}

bool ParseCacheInfo(const std::string& text, CacheInfo& info)
{
    const std::vector<std::string> lines = NonEmptyLines(text);
    long long expiration = 0;
    if (lines.empty() || !ParseInteger(lines[0], expiration))
        return false;
    info.expirationTime = expiration;
    // A record with just the expiration time is accepted and leaves oldestLastUse as the caller
    // set it. Exactly two lines are refused.
    if (lines.size() == 1)
        return true;
    long long marker = 0;
    long long oldest = 0;
    if (lines.size() < 3 || !ParseInteger(lines[1], marker) || marker <= 0 || !ParseInteger(lines[2], oldest))
        return false;
    info.oldestLastUse = oldest;
    return true;
}

void CleanupTempFolders()
{
    const std::string temp = GetCachePath("Temp", false);
    std::set<std::string> folders;
    if (temp.empty() || !GetFolderContentsAtPath(temp, folders))
        return;
    for (const std::string& folder : folders)
    {
        const std::string lock = AppendPathName(folder, kLockName);
        // Only a folder that has a lock file and is in use stays; one without a lock file is
        // deleted.
        if (IsRegularFile(lock) && IsFileOrDirectoryInUse(folder))
            continue;
        DeleteFileOrDirectory(folder);
    }
}

std::string CreateTempCacheFolder()
{
    thread_local std::random_device randomDevice;
    std::string name;
    // Four words of eight hex digits make a 32-character name, which makes clashes between folders
    // very unlikely. The result is empty if the folder cannot be made.
    for (int word = 0; word < 4; ++word)
        name += FormatString("%08x", static_cast<unsigned>(randomDevice()));
    return GetCachePath("Temp/" + name, true);
}

int CurrentCacheTime()
{
    return static_cast<int>(std::time(nullptr));
}
