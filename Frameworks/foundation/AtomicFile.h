#pragma once
// The app's own files (user defaults, the key store) are replaced whole: the
// new contents go to a temporary file in the same folder, are flushed to disk
// and renamed over the old file, so a crash leaves either the old file or the
// new one, never half of either. Files are created owner-only (0600) from the
// first byte, and folders made on the way owner-only (0700).

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

struct FileResult {
    bool ok = false;
    std::string error;  // what failed, for the log; never holds file contents
};

FileResult writeFileAtomically(const std::string& path, std::string_view contents);

// nullopt with an empty error when the file does not exist.
std::optional<std::string> readWholeFile(const std::string& path, std::string* error = nullptr);

// Renames an unreadable file to "<path>.corrupt-<UTC time>[-n]" beside it,
// never over an earlier one, and answers the new name. The file is kept so the
// user can recover what it held.
std::optional<std::string> setFileAside(const std::string& path);

// Creates the folder and its missing parents owner-only.
bool makeDirectories(const std::string& path);

}  // namespace foundation
