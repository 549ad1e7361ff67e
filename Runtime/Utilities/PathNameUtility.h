#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Path strings with '/' as the only separator. Nothing here touches the file
// system.

// Joins with exactly one '/' at the seam; an empty side yields the other.
std::string AppendPathName(const std::string& a, const std::string& b);
// path + "." + extension; just the path when the extension is empty.
std::string AppendPathNameExtension(const std::string& path, const std::string& extension);
// After the last '/'; the whole path when there is none.
std::string GetLastPathNameComponent(const std::string& path);
// Before the last '/'; empty when there is none.
std::string DeleteLastPathNameComponent(const std::string& path);
// After the last '.' of the last component; empty when that component has none.
std::string GetPathNameExtension(const std::string& path);
// Drops the extension of the last component only: a '.' in a folder name is
// not an extension.
std::string DeletePathNameExtension(const std::string& path);
void ConvertBackslashesToSlashes(std::string& path);
// Engine paths already use this platform's separator.
void ConvertToPlatformPath(std::string& path);
// Whether path lies inside folder (or is folder), ignoring ASCII case; a
// folder name that merely starts the same way does not count.
bool IsPathPrefix(const std::string& path, const std::string& folder);
// The pieces between separators in order, without empty pieces.
std::vector<std::string> SplitPath(const char* text, std::size_t length, char separator);
