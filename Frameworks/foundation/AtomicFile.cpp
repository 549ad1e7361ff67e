/*
 * Reads and writes whole files through POSIX calls, replacing a file so that readers see either
 * the old contents or the new. A write goes to a temporary file beside the target, is flushed, and
 * is then renamed over it; the folder is synced last. Errors are described from errno, so each
 * description is made before another call can change it. setFileAside() renames a file to a free,
 * time-stamped name.
 */
#include "Frameworks/foundation/AtomicFile.h"

#include "Frameworks/foundation/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace foundation {

namespace {

// "a/b" gives "a", "/a" gives "/", and a bare "a" gives ".", the current folder.
std::string folderOfPath(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string describeFileError(const char* what, const std::string& path) {
    return formatString("%s %s: %s", what, path.c_str(), std::strerror(errno));
}

bool writeAllBytes(int fd, std::string_view contents) {
    while (!contents.empty()) {
        // write() may take only part of the data, so the loop drops what was written and goes on
        // with the rest. On failure errno is left for the caller's message.
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The rename is only durable once the folder entry itself is on disk.
void syncFolderEntry(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here is not reported: the new file is already in place under its name.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// lstat() does not follow links, so a link whose target is gone still counts as an entry.
bool fileEntryExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

// Parents come first: "/a/b" makes "/a" and then itself. Folders it creates are open to their
// owner only; an entry that already exists is left alone, whatever its kind.
bool makeDirectories(const std::string& path) {
    if (path.empty() || fileEntryExists(path)) return true;
    const std::string parent = folderOfPath(path);
    if (parent != path && !makeDirectories(parent)) return false;
    // EEXIST counts as success, because another process may create the folder after the check
    // above.
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

FileResult writeFileAtomically(const std::string& path, std::string_view contents) {
    const std::string directory = folderOfPath(path);
    if (!makeDirectories(directory)) return {false, describeFileError("cannot create folder", directory)};

    // mkstemp creates the file 0600, so it is never readable by others.
    std::string temporary = path + ".XXXXXX";
    // mkostemp() replaces the X's in place, so it needs a writable buffer with a closing null; the
    // real name is read back below.
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return {false, describeFileError("cannot create temporary file in", directory)};
    temporary = name.data();

    FileResult result{true, {}};
    if (!writeAllBytes(fd, contents)) {
        result = {false, describeFileError("cannot write", temporary)};
    } else if (::fsync(fd) != 0) {
        result = {false, describeFileError("cannot flush", temporary)};
    }
    // The descriptor is closed in every case, but a close error does not hide an earlier one.
    if (::close(fd) != 0 && result.ok) result = {false, describeFileError("cannot close", temporary)};
    if (result.ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        result = {false, describeFileError("cannot replace", path)};
    }
    // The target is untouched on this path; only the temporary file has to go.
    if (!result.ok) {
        ::unlink(temporary.c_str());
        return result;
    }
    syncFolderEntry(directory);
    return result;
}

std::optional<std::string> readWholeFile(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file gives nullopt with an empty error text, so a caller can tell it from a
        // file that exists but cannot be opened.
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        if (error) *error = missing ? std::string() : describeFileError("cannot open", path);
        return std::nullopt;
    }
    std::string contents;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            // Described before close(), which could change errno.
            if (error) *error = describeFileError("cannot read", path);
            ::close(fd);
            return std::nullopt;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return contents;
}

std::optional<std::string> setFileAside(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + ".corrupt-" + stamp;
    // Names taken within the same second get a suffix: the plain base first, then "-1" up to
    // "-999".
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string candidate = attempt == 0 ? base : formatString("%s-%d", base.c_str(), attempt);
        // rename() would replace an existing file, so a name in use is passed over.
        if (fileEntryExists(candidate)) continue;
        if (::rename(path.c_str(), candidate.c_str()) == 0) return candidate;
        // A failed rename ends the search at once; later names are tried only when one is taken.
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace foundation
