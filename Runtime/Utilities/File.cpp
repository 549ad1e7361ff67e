/*
 * Opens, reads, writes, locks, lists, creates and deletes files through stdio and POSIX calls. A
 * path without a leading slash is resolved against a current directory kept here as a string,
 * separate from the operating system's own. File tracks its stream position so that consecutive
 * accesses of one kind need no seek, while the whole-file readers use a short-lived stream of
 * their own. The data, caches and documents folders depend on queries that the host installs
 * through SetHostFolderQueries.
 */
#include "Runtime/Utilities/File.h"

#include <cstring>
#include <string_view>

#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Sleeps fall only between attempts, so an open that keeps failing holds the calling thread for
// about 4 * 0.2 = 0.8 seconds.
constexpr int kOpenAttemptsWithRetry = 5;
constexpr double kSecondsBetweenOpenAttempts = 0.2;

const char* OpenModeText(File::Mode mode)
{
    switch (mode)
    {
    // "wb" creates the file or empties an existing one, "r+b" needs an existing file and keeps its
    // contents, and "ab" writes at the end wherever the stream was moved to.
    case File::kWritePermission:
        return "wb";
    case File::kReadWritePermission:
        return "r+b";
    case File::kAppendPermission:
        return "ab";
    case File::kReadPermission:
    default:
        return "rb";
    }
}

// The path is appended rather than concatenated with '+': GCC 12 reports a
// false overlap for a literal plus a string at -O3.
void LogFileError(const char* message, const std::string& path, int line)
{
    std::string text(message);
    text += path;
    LogConsoleMessageString(text, 0, __FILE__, line, kLogError);
}

// A function-local static is built on first use, so the directory can be set or read even while
// other globals are still being initialised.
std::string& CurrentDirectoryStorage()
{
    static std::string currentDirectory;
    return currentDirectory;
}

BundlePathQuery gBundlePathQuery = nullptr;
SearchPathDirectoryQuery gSearchPathDirectoryQuery = nullptr;

bool StatAbsolute(const std::string& path, struct stat& status)
{
    return ::stat(PathToAbsolutePath(path).c_str(), &status) == 0;
}

// A plain stream for the whole-file helpers, which report nothing themselves.
std::FILE* OpenForReadingSilently(const std::string& path)
{
    // fopen can succeed in read mode on a directory, and on a named pipe it would wait for a
    // writer, so only regular files get through.
    if (!IsRegularFile(path))
        return nullptr;
    return std::fopen(PathToAbsolutePath(path).c_str(), "rb");
}

// Leaves the stream at its start, so callers can read straight away; -1 means that the length
// could not be found.
std::int64_t LengthOfOpenStream(std::FILE* stream)
{
    if (::fseeko(stream, 0, SEEK_END) != 0)
        return -1;
    const std::int64_t length = ::ftello(stream);
    if (::fseeko(stream, 0, SEEK_SET) != 0)
        return -1;
    return length;
}

// Returns a folder that exists, creating it where needed. The result is empty when no query is
// installed, the query answers with nothing or the folder cannot be created.
std::string EnsureUserFolder(SearchPathDirectory kind)
{
    if (gSearchPathDirectoryQuery == nullptr)
        return std::string();
    const std::string folder = gSearchPathDirectoryQuery(kind);
    if (folder.empty() || !CreateDirectoryRecursive(folder))
        return std::string();
    return folder;
}
} // namespace

bool File::Open(const std::string& path, Mode mode, int options)
{
    Close();
    m_Path = path;
    const std::string absolutePath = PathToAbsolutePath(path);
    const int attempts = (options & kRetryOnOpenFail) != 0 ? kOpenAttemptsWithRetry : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt > 0)
            Thread::Sleep(kSecondsBetweenOpenAttempts);
        m_Handle = std::fopen(absolutePath.c_str(), OpenModeText(mode));
        m_Position = 0;
        m_LastWasWrite = false;
        if (m_Handle != nullptr)
        {
            // An append stream may start beyond 0, so the tracked position is taken from the
            // stream.
            if (mode == kAppendPermission)
                m_Position = ::ftello(m_Handle);
            return true;
        }
    }
    if ((options & kSilentFailure) == 0)
        LogFileError("Failed to open file at path: ", path, __LINE__);
    return false;
}

bool File::Close()
{
    if (m_Handle != nullptr && std::fclose(m_Handle) != 0)
        LogFileError("Closing file ", m_Path, __LINE__);
    // fclose ends the stream even when it reports an error, so the handle must not be used again
    // either way.
    m_Handle = nullptr;
    m_Path.clear();
    return true;
}

bool File::SeekTo(std::int64_t offset, bool forWriting)
{
    // Switching between reading and writing needs a seek in between, even at
    // the same offset, or the stream's buffer mixes the two.
    if (offset >= 0 && offset == m_Position && forWriting == m_LastWasWrite)
        return true;
    m_LastWasWrite = forWriting;
    if (offset < 0 || ::fseeko(m_Handle, offset, SEEK_SET) != 0)
    {
        // -1 marks the position as unknown. No valid offset equals it, so the next access at an
        // offset has to seek.
        m_Position = -1;
        return false;
    }
    m_Position = offset;
    return true;
}

std::size_t File::Read(std::int64_t offset, void* buffer, std::size_t length)
{
    if (m_Handle == nullptr)
    {
        LogFileError("Reading failed because the file was not opened", std::string(), __LINE__);
        return 0;
    }
    if (!SeekTo(offset, false))
        return 0;
    const std::size_t count = std::fread(buffer, 1, length, m_Handle);
    // A short count at the end of the file is no error: 100 bytes asked at offset 80 of a 90-byte
    // file return 10. After a stream error the result is 0, even if some bytes reached the buffer.
    if (count < length && std::ferror(m_Handle))
    {
        std::clearerr(m_Handle);
        m_Position = -1;
        return 0;
    }
    m_Position += static_cast<std::int64_t>(count);
    return count;
}

bool File::Write(std::int64_t offset, const void* data, std::size_t length)
{
    if (m_Handle == nullptr)
    {
        LogFileError("Writing failed because the file was not opened", std::string(), __LINE__);
        return false;
    }
    if (!SeekTo(offset, true))
        return false;
    if (std::fwrite(data, 1, length, m_Handle) != length)
    {
        // Part of the data may have been accepted, so the position can no longer be derived from
        // the length.
        m_Position = -1;
        return false;
    }
    m_Position += static_cast<std::int64_t>(length);
    return true;
}

bool File::Write(const void* data, std::size_t length)
{
    if (m_Handle == nullptr)
    {
        LogFileError("Writing failed because the file was not opened", std::string(), __LINE__);
        return false;
    }
    // Continues at the tracked position. The seek is needed only when the last access was a read
    // or nothing has been written since Open.
    if (!m_LastWasWrite && !SeekTo(m_Position, true))
        return false;
    if (std::fwrite(data, 1, length, m_Handle) != length)
        return false;
    m_Position += static_cast<std::int64_t>(length);
    return true;
}

bool File::Lock(int operation, bool blocking)
{
    if (m_Handle == nullptr)
        return false;
    // LOCK_NB makes flock fail at once, instead of waiting, when another open file holds a
    // conflicting lock.
    return ::flock(::fileno(m_Handle), operation | (blocking ? 0 : LOCK_NB)) == 0;
}

std::uint64_t GetFileLength(const std::string& path)
{
    std::FILE* stream = OpenForReadingSilently(path);
    if (stream == nullptr)
        return 0;
    const std::int64_t length = LengthOfOpenStream(stream);
    std::fclose(stream);
    // 0 stands alike for an empty file, a missing one and anything that is not a regular file.
    return length > 0 ? static_cast<std::uint64_t>(length) : 0;
}

bool ReadFileToBuffer(std::string& out, const std::string& path)
{
    std::FILE* stream = OpenForReadingSilently(path);
    if (stream == nullptr)
        return false;
    const std::int64_t length = LengthOfOpenStream(stream);
    if (length < 0)
    {
        std::fclose(stream);
        return false;
    }
    // Up to here a failure leaves out as the caller passed it; a short read below clears it.
    out.resize(static_cast<std::size_t>(length));
    const std::size_t count = std::fread(out.data(), 1, out.size(), stream);
    std::fclose(stream);
    if (count != out.size())
    {
        out.clear();
        return false;
    }
    return true;
}

bool ReadFromFile(const std::string& path, void* buffer, std::size_t length)
{
    std::FILE* stream = OpenForReadingSilently(path);
    if (stream == nullptr)
        return false;
    const std::int64_t fileLength = LengthOfOpenStream(stream);
    // A longer file is fine and gives its first length bytes. The size is checked before the read,
    // so a file that is too short leaves the buffer untouched.
    const bool complete = fileLength >= 0 && static_cast<std::uint64_t>(fileLength) >= length &&
                          std::fread(buffer, 1, length, stream) == length;
    std::fclose(stream);
    return complete;
}

bool WriteBytesToFile(const void* data, std::size_t length, const std::string& path)
{
    File file;
    if (!file.Open(path, File::kWritePermission))
        return false;
    const bool written = file.Write(data, length);
    file.Close();
    return written;
}

bool IsDirectory(const std::string& path)
{
    // stat follows symbolic links, so a link to a directory counts as a directory.
    struct stat status;
    return StatAbsolute(path, status) && S_ISDIR(status.st_mode);
}

bool IsRegularFile(const std::string& path)
{
    struct stat status;
    return StatAbsolute(path, status) && S_ISREG(status.st_mode);
}

bool IsHiddenOrTempName(const char* name, std::size_t length)
{
    // The empty name has to be tested first, because the last test reads name[length - 1].
    if (length == 0 || name[0] == '.' || name[length - 1] == '~')
        return true;
    const std::string text(name, length);
    if (length == 3 && CompareStringNoCase(text.c_str(), "cvs") == 0)
        return true;
    return length >= 4 && CompareStringNoCase(text.c_str() + length - 4, ".tmp") == 0;
}

namespace
{
bool IsDotOrDotDot(const char* name)
{
    return std::string_view(name) == "." || std::string_view(name) == "..";
}

// Calls visit(entry name) for every entry but "." and ".."; stops when visit
// returns false. False when the folder cannot be opened or a visit failed.
template <class Visitor> bool ForEachFolderEntry(const std::string& path, Visitor visit)
{
    DIR* folder = ::opendir(PathToAbsolutePath(path).c_str());
    if (folder == nullptr)
        return false;
    bool ok = true;
    while (dirent* entry = ::readdir(folder))
    {
        // Without this, the recursive delete would visit the folder itself and then its parent.
        if (IsDotOrDotDot(entry->d_name))
            continue;
        if (!visit(entry->d_name))
        {
            ok = false;
            break;
        }
    }
    ::closedir(folder);
    return ok;
}
} // namespace

// Adds to the set without clearing it, each name joined to the given path. The visitor never stops
// the walk, so false means that the folder could not be opened.
bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& paths)
{
    return ForEachFolderEntry(path, [&](const char* name) {
        if (!IsHiddenOrTempName(name, std::strlen(name)))
            paths.insert(AppendPathName(path, name));
        return true;
    });
}

bool IsFileOrDirectoryInUse(const std::string& path)
{
    if (IsDirectory(path))
    {
        std::set<std::string> entries;
        // The listing leaves out hidden and temporary names, so a lock on one of those does not
        // make the folder count as in use.
        GetFolderContentsAtPath(path, entries);
        for (const std::string& entry : entries)
        {
            if (IsFileOrDirectoryInUse(entry))
                return true;
        }
        return false;
    }
    if (!IsRegularFile(path))
        return false;
    File file;
    // A file that cannot be opened for reading counts as in use.
    if (!file.Open(path, File::kReadPermission))
        return true;
    // The probe asks for an exclusive lock without waiting. flock locks are advisory, so it
    // notices files locked the same way, not files that are merely open.
    const bool locked = file.Lock(LOCK_EX, false);
    file.Lock(LOCK_UN, false);
    file.Close();
    return !locked;
}

bool DeleteFileOrDirectory(const std::string& path)
{
    const std::string absolutePath = PathToAbsolutePath(path);
    struct stat status;
    // lstat looks at a link itself, so a link to a folder is unlinked and the folder behind it
    // keeps its contents.
    if (::lstat(absolutePath.c_str(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode))
        return ::unlink(absolutePath.c_str()) == 0;
    // Hidden entries are visited too, since rmdir needs an empty folder. The first failure stops
    // the walk, and what was deleted before it stays deleted.
    const bool emptied = ForEachFolderEntry(
        absolutePath, [&](const char* name) { return DeleteFileOrDirectory(AppendPathName(absolutePath, name)); });
    return emptied && ::rmdir(absolutePath.c_str()) == 0;
}

bool CreateDirectory(const std::string& path)
{
    struct stat status;
    // An existing directory counts as success. Anything else of that name fails, either here or
    // because mkdir refuses a taken name.
    if (StatAbsolute(path, status))
    {
        if (S_ISREG(status.st_mode))
            return false;
        if (S_ISDIR(status.st_mode))
            return true;
    }
    return ::mkdir(PathToAbsolutePath(path).c_str(), 0755) == 0;
}

bool CreateDirectoryRecursive(const std::string& path)
{
    const std::string absolutePath = PathToAbsolutePath(path);
    if (absolutePath.find('/') == std::string::npos)
        return false;
    // Missing parents are made from the top down: with only /a present, /a/b/c first makes /a/b
    // and then itself.
    std::string parent = DeleteLastPathNameComponent(absolutePath);
    // An empty parent stands for the root, which exists and so ends the recursion.
    if (parent.empty())
        parent.push_back('/');
    if (!IsDirectory(parent) && !CreateDirectoryRecursive(parent))
        return false;
    return CreateDirectory(absolutePath);
}

// The reference is to the stored string itself, so a later SetCurrentDirectory changes what the
// holder sees.
const std::string& GetCurrentDirectory()
{
    return CurrentDirectoryStorage();
}

void SetCurrentDirectory(const std::string& path)
{
    CurrentDirectoryStorage() = path;
}

std::string PathToAbsolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    return AppendPathName(CurrentDirectoryStorage(), path);
}

void SetHostFolderQueries(BundlePathQuery bundlePath, SearchPathDirectoryQuery searchPathDirectory)
{
    // Both queries are replaced together, so passing nullptr for one removes it.
    gBundlePathQuery = bundlePath;
    gSearchPathDirectoryQuery = searchPathDirectory;
}

std::string GetDataFolder()
{
    return AppendPathName(gBundlePathQuery != nullptr ? gBundlePathQuery() : std::string(), "Data");
}

std::string GetRawDataFolder()
{
    return AppendPathName(GetDataFolder(), "Raw");
}

// Not a plain lookup: each call checks the folder and creates it when missing.
std::string GetCachesFolderPath()
{
    return EnsureUserFolder(kCachesDirectory);
}

std::string GetDocumentsFolderPath()
{
    return EnsureUserFolder(kDocumentsDirectory);
}
