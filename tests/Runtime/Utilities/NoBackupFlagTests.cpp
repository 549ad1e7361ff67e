/*
 * Sets, reads and removes the mark that excludes a file from backup, checking it both through the
 * functions and directly as an extended attribute of a real file.
 */
#include "Runtime/Utilities/NoBackupFlag.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/xattr.h>

#include "tests/support/TemporaryDirectory.h"

namespace
{
constexpr const char* kAttribute = "user.com.apple.MobileBackup";

TEST(NoBackupFlag, SetAndResetGiveTheSystemCallsResultAndLeaveTheOneByteMark)
{
    quorva::test::TemporaryDirectory folder;
    const std::string file = folder.file("cached.bin");
    std::ofstream(file) << "bytes";

    EXPECT_EQ(SetNoBackupFlag(file), 0);
    char value[4] = {};
    // getxattr returns the length of the value, so 1 means a single byte, and that byte is the
    // number 1, not the digit.
    ASSERT_EQ(::getxattr(file.c_str(), kAttribute, value, sizeof value), 1);
    EXPECT_EQ(value[0], 1);
    EXPECT_TRUE(HasNoBackupFlag(file));

    EXPECT_EQ(ResetNoBackupFlag(file), 0);
    // The attribute itself must be gone, not merely set to 0.
    EXPECT_EQ(::getxattr(file.c_str(), kAttribute, value, sizeof value), -1);
    EXPECT_FALSE(HasNoBackupFlag(file));
    // Nothing is left to remove.
    EXPECT_EQ(ResetNoBackupFlag(file), -1);
}

TEST(NoBackupFlag, AMissingFileGivesMinusOne)
{
    quorva::test::TemporaryDirectory folder;
    EXPECT_EQ(SetNoBackupFlag(folder.file("absent")), -1);
    EXPECT_EQ(ResetNoBackupFlag(folder.file("absent")), -1);
    EXPECT_FALSE(HasNoBackupFlag(folder.file("absent")));
}
} // namespace
