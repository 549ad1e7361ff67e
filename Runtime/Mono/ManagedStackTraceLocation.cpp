#include "Runtime/Mono/ManagedStackTraceLocation.h"

#include <algorithm>
#include <charconv>

namespace
{
constexpr std::string_view kEntryMarker = "(at ";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The entry whose marker starts at `marker`; the file is the text up to the
// next ":", the line the decimal number right after it.
ManagedStackTraceLocation ReadEntry(std::string_view trace, std::size_t marker)
{
    ManagedStackTraceLocation location;
    const std::size_t fileStart = marker + kEntryMarker.size();
    const std::size_t colon = trace.find(':', fileStart);
    if (colon == std::string_view::npos)
        return location;
    location.file = trace.substr(fileStart, colon - fileStart);
    std::replace(location.file.begin(), location.file.end(), '\\', '/');
    // Digits only (no sign); a number too large for a line gives none.
    const std::string_view rest = trace.substr(colon + 1);
    if (!rest.empty() && IsDigit(rest.front()))
    {
        int line = 0;
        if (std::from_chars(rest.data(), rest.data() + rest.size(), line).ec == std::errc())
            location.line = line;
    }
    return location;
}

bool IsRelative(const std::string& file)
{
    return !file.starts_with('/');
}
} // namespace

ManagedStackTraceLocation FindManagedStackTraceLocation(std::string_view trace, std::string_view dataFolder)
{
    std::size_t marker = trace.find(kEntryMarker);
    if (marker == std::string_view::npos)
        return {};
    const ManagedStackTraceLocation first = ReadEntry(trace, marker);
    if (IsRelative(first.file) || (!dataFolder.empty() && first.file.starts_with(dataFolder)))
        return first;
    while ((marker = trace.find(kEntryMarker, marker + kEntryMarker.size())) != std::string_view::npos)
    {
        ManagedStackTraceLocation later = ReadEntry(trace, marker);
        if (!later.file.empty() && IsRelative(later.file))
            return later;
    }
    return first;
}
