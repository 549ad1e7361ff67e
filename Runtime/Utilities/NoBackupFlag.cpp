/*
 * Marks, unmarks and checks files through a one-byte extended attribute.
 */
#include "Runtime/Utilities/NoBackupFlag.h"

#include <sys/xattr.h>

namespace
{
constexpr const char* kNoBackupAttribute = "user.com.apple.MobileBackup";
} // namespace

int SetNoBackupFlag(const std::string& path)
{
    const char value = 1;
    return ::setxattr(path.c_str(), kNoBackupAttribute, &value, 1, 0);
}

int ResetNoBackupFlag(const std::string& path)
{
    return ::removexattr(path.c_str(), kNoBackupAttribute);
}

bool HasNoBackupFlag(const std::string& path)
{
    // Exactly one byte must come back; a missing file, missing attribute or longer value reads as
    // false.
    char value = 0;
    return ::getxattr(path.c_str(), kNoBackupAttribute, &value, 1) == 1 && value == 1;
}
