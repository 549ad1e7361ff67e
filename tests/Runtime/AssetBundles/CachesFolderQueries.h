#pragma once

#include <string>

#include "Runtime/Utilities/File.h"

// Host folder queries that put the caches folder where a test wants it and
// have no bundle folder; install them with SetHostFolderQueries.
inline std::string& TestCachesFolder()
{
    static std::string folder;
    return folder;
}

inline std::string QueryTestCachesFolder(SearchPathDirectory)
{
    return TestCachesFolder();
}

inline std::string NoTestBundlePath()
{
    return std::string();
}
