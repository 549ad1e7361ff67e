/*
 * Checks which file and line are picked out of a stack trace given as text. In these rows the
 * first frame whose path is relative or under /data/ wins, and the first frame of all serves when
 * none qualifies.
 */
#include <gtest/gtest.h>

#include "Runtime/Mono/ManagedStackTraceLocation.h"

TEST(ManagedStackTraceLocation, FindsTheScriptsFileAndLine)
{
    struct Case
    {
        const char* trace;
        const char* file;
        int line;
    };
    // Once "(at " and a colon are there the file is kept, even if the number is missing or too
    // large for an int; the line is then -1. Backslashes come back as forward slashes.
    const Case cases[] = {
        {"Y.Go () (at Assets/Y.cs:12)", "Assets/Y.cs", 12},
        {"E.Run () (at /src/Engine/E.cs:40)\nY.Go () (at Assets/Y.cs:12)\nZ.Go () (at Assets/Z.cs:3)", "Assets/Y.cs", 12},
        {"E.Run () (at /data/Assets/E.cs:40)\nY.Go () (at Assets/Y.cs:12)", "/data/Assets/E.cs", 40},
        {"E.Run () (at /src/Engine/E.cs:40)\nY.Go () (at /src/Y.cs:12)", "/src/Engine/E.cs", 40},
        {"Y.Go () (at Assets\\Sub\\Y.cs:7)", "Assets/Sub/Y.cs", 7},
        {"Y.Go () in Assets/Y.cs:12", "", -1},
        {"Y.Go () (at Assets/Y.cs", "", -1},
        {"Y.Go () (at Assets/Y.cs:", "Assets/Y.cs", -1},
        {"Y.Go () (at Assets/Y.cs:x)", "Assets/Y.cs", -1},
        {"Y.Go () (at Assets/Y.cs:99999999999999)", "Assets/Y.cs", -1},
        {"", "", -1},
    };
    for (const Case& c : cases)
    {
        const ManagedStackTraceLocation location = FindManagedStackTraceLocation(c.trace, "/data/");
        EXPECT_EQ(location.file, c.file) << c.trace;
        EXPECT_EQ(location.line, c.line) << c.trace;
    }
}
