/*
 * Checks text operations on paths, mostly with tables of inputs and expected results. They work on
 * the characters alone, so none of the paths has to exist.
 */
#include "Runtime/Utilities/PathNameUtility.h"

#include <gtest/gtest.h>

namespace
{
struct TwoArgumentCase
{
    const char* a;
    const char* b;
    const char* expected;
};

TEST(PathNameUtility, AppendPathNamePutsExactlyOneSlashAtTheSeam)
{
    // Two slashes at the seam shrink to one and a missing one is added, but an empty side adds
    // none, so "" and "b" give "b" and not "/b".
    const TwoArgumentCase cases[] = {
        {"a/", "/b", "a/b"}, {"a", "b", "a/b"},   {"", "b", "b"},     {"a", "", "a"},
        {"a/", "b", "a/b"},  {"a", "/b", "a/b"},  {"/", "/x", "/x"},
    };
    for (const TwoArgumentCase& c : cases)
        EXPECT_EQ(AppendPathName(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(PathNameUtility, ComponentsAndExtensions)
{
    EXPECT_EQ(AppendPathNameExtension("file", "txt"), "file.txt");
    EXPECT_EQ(AppendPathNameExtension("file", ""), "file");
    EXPECT_EQ(GetLastPathNameComponent("dir/sub/file"), "file");
    EXPECT_EQ(GetLastPathNameComponent("file"), "file");
    EXPECT_EQ(DeleteLastPathNameComponent("dir/sub/file"), "dir/sub");
    // Without a slash the whole text is the last component, so nothing remains.
    EXPECT_EQ(DeleteLastPathNameComponent("file"), "");

    // Only the last dot counts, and only after the last slash: in dir.old/file the dot belongs to
    // the folder, so there is no extension.
    const TwoArgumentCase extensions[] = {
        // path, extension, path without extension
        {"dir/file.tar.gz", "gz", "dir/file.tar"},
        {"dir.old/file", "", "dir.old/file"},
        {"file.txt", "txt", "file"},
        {"noext", "", "noext"},
    };
    for (const TwoArgumentCase& c : extensions)
    {
        EXPECT_EQ(GetPathNameExtension(c.a), c.b) << c.a;
        EXPECT_EQ(DeletePathNameExtension(c.a), c.expected) << c.a;
    }
}

TEST(PathNameUtility, BackslashesBecomeSlashes)
{
    std::string path = "a\\b\\c";
    ConvertBackslashesToSlashes(path);
    EXPECT_EQ(path, "a/b/c");
}

TEST(PathNameUtility, IsPathPrefixMatchesWholeFoldersIgnoringCase)
{
    EXPECT_TRUE(IsPathPrefix("Assets/Scripts/A", "assets/scripts"));
    EXPECT_TRUE(IsPathPrefix("Assets/Scripts", "Assets/Scripts"));
    EXPECT_TRUE(IsPathPrefix("Assets", ""));
    // The match must end at a slash or at the end of the path, so a longer folder name does not
    // count.
    EXPECT_FALSE(IsPathPrefix("Assets/ScriptsOld", "Assets/Scripts"));
    EXPECT_FALSE(IsPathPrefix("Assets", "Assets/Scripts"));
}

TEST(PathNameUtility, SplitPathDropsEmptyPieces)
{
    const std::string text = "/a//b/";
    // The leading, doubled and trailing slashes would each give an empty piece; only a and b are
    // kept.
    EXPECT_EQ(SplitPath(text.c_str(), text.size(), '/'), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(SplitPath("", 0, '/').empty());
    // The length bounds the text even when it is not ended by a 0 byte.
    EXPECT_EQ(SplitPath("x/yz", 3, '/'), (std::vector<std::string>{"x", "y"}));
}
} // namespace
