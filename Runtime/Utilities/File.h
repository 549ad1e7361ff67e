#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

// The engine's only door to the file system. Relative paths are taken from
// the engine's current directory, never from the process's.
class File
{
public:
    enum Mode
    {
        kReadPermission = 0,
        // Truncates or creates.
        kWritePermission = 1,
        // An existing file only.
        kReadWritePermission = 2,
        kAppendPermission = 3
    };

    enum Options
    {
        kNormalBehavior = 0,
        kSilentFailure = 1 << 0,
        // Another process may hold the file for a moment: five attempts, 0.2 s apart.
        kRetryOnOpenFail = 1 << 1
    };

    File() = default;
    // Does not close: the owner closes explicitly and sees the result.
    ~File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const std::string& path, Mode mode, int options = kNormalBehavior);
    bool Close();
    bool IsOpen() const { return m_Handle != nullptr; }

    // Bytes read; a short read at the end of the file is not an error.
    // Kept 64-bit so files beyond 2 GiB stay addressable.
    std::size_t Read(std::int64_t offset, void* buffer, std::size_t length);
    bool Write(std::int64_t offset, const void* data, std::size_t length);
    // At the current position.
    bool Write(const void* data, std::size_t length);

    // flock with the given operation (LOCK_EX, LOCK_UN ...), non-blocking on request.
    bool Lock(int operation, bool blocking);

    // -1 after a failed seek, read or write.
    std::int64_t GetPosition() const { return m_Position; }
    const std::string& GetPath() const { return m_Path; }

private:
    bool SeekTo(std::int64_t offset, bool forWriting);

    std::int64_t m_Position = 0;
    bool m_LastWasWrite = false;
    std::string m_Path;
    std::FILE* m_Handle = nullptr;
};

// 0 when the file cannot be opened for reading or is no regular file.
std::uint64_t GetFileLength(const std::string& path);
bool ReadFileToBuffer(std::string& out, const std::string& path);
// True only when the file holds at least length bytes and they were read.
bool ReadFromFile(const std::string& path, void* buffer, std::size_t length);
bool WriteBytesToFile(const void* data, std::size_t length, const std::string& path);

bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);
// Names a listing leaves out: dot files, version-control folders, editor backups.
bool IsHiddenOrTempName(const char* name, std::size_t length);
// Adds the path of every entry that is not hidden or temporary.
bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& paths);
// True when some file at or below path is locked by someone else or cannot be opened.
bool IsFileOrDirectoryInUse(const std::string& path);
// Removes links themselves, never what they point to.
bool DeleteFileOrDirectory(const std::string& path);
bool CreateDirectory(const std::string& path);
// Creates missing parents first.
bool CreateDirectoryRecursive(const std::string& path);

const std::string& GetCurrentDirectory();
void SetCurrentDirectory(const std::string& path);
std::string PathToAbsolutePath(const std::string& path);

// Where the host keeps the bundle and the user's folders. The shell installs
// these at start-up; until then there are no such folders. The kinds carry
// the platform's own numbers.
enum SearchPathDirectory
{
    kLibraryDirectory = 5,
    kDocumentsDirectory = 9,
    kCachesDirectory = 13
};
using BundlePathQuery = std::string (*)();
using SearchPathDirectoryQuery = std::string (*)(SearchPathDirectory kind);
void SetHostFolderQueries(BundlePathQuery bundlePath, SearchPathDirectoryQuery searchPathDirectory);

std::string GetDataFolder();
std::string GetRawDataFolder();
// Created on demand; empty when the host has none or it cannot be created.
std::string GetCachesFolderPath();
std::string GetDocumentsFolderPath();
