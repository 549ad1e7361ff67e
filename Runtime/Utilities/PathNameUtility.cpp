/*
 * Edits and inspects path strings purely as text, with no normalising of "." or "..". The
 * functions that take a path apart search backwards from the end, so the last '/' decides where
 * the final component begins. The two extension functions share one helper that finds the dot,
 * which keeps them in agreement about what counts as an extension.
 */
#include "Runtime/Utilities/PathNameUtility.h"

#include "Runtime/Utilities/StringUtility.h"

std::string AppendPathName(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    std::string result;
    result.reserve(a.size() + b.size() + 1);
    const bool aEndsWithSlash = a.back() == '/';
    const bool bStartsWithSlash = b.front() == '/';
    result = a;
    // When both sides bring a slash, the copy of b starts at its second character: "a/" and "/b"
    // give "a/b".
    if (aEndsWithSlash && bStartsWithSlash)
        result.append(b, 1, std::string::npos);
    else if (aEndsWithSlash || bStartsWithSlash)
        result += b;
    else
    {
        result += '/';
        result += b;
    }
    return result;
}

std::string AppendPathNameExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty())
        return path;
    return path + "." + extension;
}

std::string GetLastPathNameComponent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DeleteLastPathNameComponent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // A slash at index 0 also leaves an empty result, so "/file" and "file" both give an empty
    // string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

namespace
{
// The '.' that starts the extension of the last component, if there is one.
std::size_t ExtensionDotPosition(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return std::string::npos;
    // A dot before the last slash belongs to a folder: in "dir.v1/file" the dot is at 3 and the
    // slash at 6, so there is no extension. A leading dot does count, so ".cfg" has the extension
    // "cfg".
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > dot)
        return std::string::npos;
    return dot;
}
} // namespace

std::string GetPathNameExtension(const std::string& path)
{
    const std::size_t dot = ExtensionDotPosition(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string DeletePathNameExtension(const std::string& path)
{
    const std::size_t dot = ExtensionDotPosition(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

void ConvertBackslashesToSlashes(std::string& path)
{
    for (char& c : path)
    {
        if (c == '\\')
            c = '/';
    }
}

void ConvertToPlatformPath(std::string&)
{
}

bool IsPathPrefix(const std::string& path, const std::string& folder)
{
    if (path.size() < folder.size())
        return false;
    for (std::size_t i = 0; i < folder.size(); ++i)
    {
        if (ToLower(path[i]) != ToLower(folder[i]))
            return false;
    }
    // The match must end at a component boundary: "Assets/Foo" is not inside "Assets/Fo", because
    // the character after the prefix is 'o'.
    return path.size() == folder.size() || folder.empty() || path[folder.size()] == '/';
}

std::vector<std::string> SplitPath(const char* text, std::size_t length, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // The loop runs one step past the last character so that the final piece is stored too.
    // Testing i == length first keeps that step from reading text[length], so the text needs no
    // terminator.
    for (std::size_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == separator)
        {
            if (i > start)
                pieces.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return pieces;
}
