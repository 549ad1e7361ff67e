#pragma once

#include <string>
#include <string_view>

// Where a managed exception was thrown, as the log shows it: the script file
// and line from a post-processed stack trace.
struct ManagedStackTraceLocation
{
    std::string file;  // empty when the trace names none
    int line = -1;     // -1 when the trace names none
};

// Reads the first " (at FILE:LINE)" entry of the trace. A file outside the
// data folder given by an absolute path (an engine or library source) gives
// way to the first later entry with a relative file, the script's own; with no
// such entry the first one stays.
ManagedStackTraceLocation FindManagedStackTraceLocation(std::string_view trace, std::string_view dataFolder);
