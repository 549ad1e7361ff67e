/*
 * Exercises file access, directory handling and path lookup against real files in a temporary
 * folder. The fixture supplies that folder and a helper that fills files, and the tests then open,
 * read, list, lock or delete them and compare results with what is on disk. Failures that should
 * be logged are checked through a LogCapture that lives as long as the calls it watches. The
 * current directory and the host folder queries are state that outlasts a test, so the tests that
 * change them put them back at the end.
 */
#include "Runtime/Utilities/File.h"

#include <gtest/gtest.h>
#include <cstring>
#include <sys/file.h>
#include <unistd.h>

#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"

namespace
{
class FileTest : public ::testing::Test
{
protected:
    // Writes through WriteBytesToFile, itself code under test, and returns the full path. The
    // parent folder must exist already. The check is EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    std::string MakeFile(const std::string& name, const std::string& contents)
    {
        const std::string path = folder.file(name);
        EXPECT_TRUE(WriteBytesToFile(contents.data(), contents.size(), path));
        return path;
    }

    quorva::test::TemporaryDirectory folder;
};

TEST_F(FileTest, OpeningAMissingFileLogsUnlessSilent)
{
    const std::string missing = folder.file("missing.bin");
    {
        LogCapture log;
        File file;
        EXPECT_FALSE(file.Open(missing, File::kReadPermission));
        EXPECT_TRUE(log.Contains("Failed to open file at path: " + missing));
    }
    {
        LogCapture log;
        File file;
        // Asking for a retry must not turn a missing file into success, and the silent flag must
        // hold for the retry as well.
        EXPECT_FALSE(file.Open(missing, File::kReadPermission, File::kSilentFailure | File::kRetryOnOpenFail));
        EXPECT_EQ(log.Count(), 0u);
    }
}

TEST_F(FileTest, ReadAtTheEndIsShortAndAdvancesThePosition)
{
    const std::string path = MakeFile("twelve.bin", "0123456789AB");
    File file;
    ASSERT_TRUE(file.Open(path, File::kReadPermission));
    char buffer[8] = {};
    // The file has 12 bytes, so reading 8 from offset 10 yields the last two, and the position
    // becomes 10 + 2 = 12 instead of 18.
    EXPECT_EQ(file.Read(10, buffer, 8), 2u);
    EXPECT_EQ(std::string(buffer, 2), "AB");
    EXPECT_EQ(file.GetPosition(), 12);
    // A negative offset reads nothing and leaves the position at -1, so the earlier 12 is not
    // kept.
    EXPECT_EQ(file.Read(-5, buffer, 1), 0u);
    EXPECT_EQ(file.GetPosition(), -1);
    file.Close();
}

TEST_F(FileTest, ClosedFileRefusesReadsAndWrites)
{
    LogCapture log;
    File file;
    char byte = 0;
    // The file was never opened. Both calls must return their failure value and log a message,
    // without touching the buffer's owner in any other way.
    EXPECT_EQ(file.Read(0, &byte, 1), 0u);
    EXPECT_FALSE(file.Write(0, &byte, 1));
    EXPECT_TRUE(log.Contains("Reading failed because the file was not opened"));
    EXPECT_TRUE(log.Contains("Writing failed because the file was not opened"));
}

TEST_F(FileTest, ReadWriteModeSwitchesBetweenReadingAndWritingAtOnePosition)
{
    const std::string path = MakeFile("rw.bin", "abcdef");
    File file;
    ASSERT_TRUE(file.Open(path, File::kReadWritePermission));
    char buffer[3] = {};
    ASSERT_EQ(file.Read(0, buffer, 3), 3u);
    // The read ended at 3, exactly where this write starts, so the change of direction comes
    // without any move of the position. The read that follows goes back to 0 and changes direction
    // again.
    ASSERT_TRUE(file.Write(3, "XYZ", 3));
    ASSERT_EQ(file.Read(0, buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    file.Close();
    std::string contents;
    ASSERT_TRUE(ReadFileToBuffer(contents, path));
    EXPECT_EQ(contents, "abcXYZ");
}

TEST_F(FileTest, AppendStartsAtTheEnd)
{
    const std::string path = MakeFile("log.txt", "abc");
    File file;
    ASSERT_TRUE(file.Open(path, File::kAppendPermission));
    // Opening for append reports the old length, not 0. The write without an offset continues
    // there: 3 + 2 = 5.
    EXPECT_EQ(file.GetPosition(), 3);
    EXPECT_TRUE(file.Write("de", 2));
    EXPECT_EQ(file.GetPosition(), 5);
    file.Close();
    EXPECT_EQ(GetFileLength(path), 5u);
}

TEST_F(FileTest, WholeFileHelpers)
{
    const std::string path = MakeFile("data.bin", "hello");
    EXPECT_EQ(GetFileLength(path), 5u);
    // A missing file and a folder both report 0, so a length of 0 does not prove that an empty
    // file exists.
    EXPECT_EQ(GetFileLength(folder.file("none")), 0u);
    EXPECT_EQ(GetFileLength(folder.path()), 0u);

    char buffer[8] = {};
    EXPECT_TRUE(ReadFromFile(path, buffer, 5));
    EXPECT_EQ(std::string(buffer, 5), "hello");
    // The read is all or nothing in its result: 5 of 5 bytes succeed, while 6 from a file of 5
    // fail.
    EXPECT_FALSE(ReadFromFile(path, buffer, 6));

    std::string contents = "stale";
    EXPECT_FALSE(ReadFileToBuffer(contents, folder.file("none")));
    EXPECT_TRUE(IsRegularFile(path));
    EXPECT_FALSE(IsDirectory(path));
    EXPECT_TRUE(IsDirectory(folder.path()));
}

TEST_F(FileTest, HiddenAndTemporaryNames)
{
    // A name is skipped when it is empty, starts with a dot, is CVS in either case, ends in a
    // tilde, or ends in .tmp in either case.
    for (const char* hidden : {"", ".svn", "CVS", "cvs", "notes.txt~", "cache.TMP", ".tmp"})
        EXPECT_TRUE(IsHiddenOrTempName(hidden, std::strlen(hidden))) << hidden;
    // Near misses that must stay visible: CVS counts only as the whole name, and tmp only as an
    // extension with its dot and nothing after it.
    for (const char* shown : {"notes.txt", "cvsroot", "tmp", "a.tmpx"})
        EXPECT_FALSE(IsHiddenOrTempName(shown, std::strlen(shown))) << shown;
}

TEST_F(FileTest, FolderListingSkipsHiddenAndTemporaryEntries)
{
    ASSERT_TRUE(CreateDirectory(folder.file(".svn")));
    ASSERT_TRUE(CreateDirectory(folder.file("CVS")));
    MakeFile("notes.txt~", "");
    MakeFile("cache.TMP", "");
    MakeFile("notes.txt", "");
    std::set<std::string> entries;
    EXPECT_TRUE(GetFolderContentsAtPath(folder.path(), entries));
    // Entries are full paths, not bare names.
    EXPECT_EQ(entries, (std::set<std::string>{folder.file("notes.txt")}));
    EXPECT_FALSE(GetFolderContentsAtPath(folder.file("none"), entries));
}

TEST_F(FileTest, DirectoriesAreCreatedAndDeletedWithEverythingInsideButNotThroughLinks)
{
    const std::string outside = MakeFile("keep.txt", "keep");
    const std::string tree = folder.file("a/b/c");
    EXPECT_TRUE(CreateDirectoryRecursive(tree));
    // A directory that exists already counts as success, but a regular file in its place, or as
    // one of its parents, is a failure.
    EXPECT_TRUE(CreateDirectory(tree));
    EXPECT_FALSE(CreateDirectory(outside));
    EXPECT_FALSE(CreateDirectoryRecursive(outside + "/sub"));
    MakeFile("a/b/.hidden", "x");
    // The link lies inside the tree and points outside it. Deleting the tree must remove the link
    // and leave its target, which is checked below.
    ASSERT_EQ(::symlink(outside.c_str(), folder.file("a/link").c_str()), 0);

    EXPECT_TRUE(DeleteFileOrDirectory(folder.file("a")));
    EXPECT_FALSE(IsDirectory(folder.file("a")));
    EXPECT_TRUE(IsRegularFile(outside));
    EXPECT_FALSE(DeleteFileOrDirectory(folder.file("a")));
}

TEST_F(FileTest, InUseWhenAnotherDescriptorHoldsTheLock)
{
    ASSERT_TRUE(CreateDirectory(folder.file("sub")));
    const std::string path = MakeFile("sub/locked.bin", "x");
    EXPECT_FALSE(IsFileOrDirectoryInUse(folder.path()));
    File holder;
    ASSERT_TRUE(holder.Open(path, File::kReadPermission));
    // LOCK_EX is the exclusive mode of flock, whose locks belong to the open file and not to the
    // process. That is why a second open in this same process can notice the conflict.
    ASSERT_TRUE(holder.Lock(LOCK_EX, false));
    EXPECT_TRUE(IsFileOrDirectoryInUse(path));
    // The locked file lies one folder further down, so the check has to descend into subfolders.
    EXPECT_TRUE(IsFileOrDirectoryInUse(folder.path()));
    holder.Close();
    EXPECT_FALSE(IsFileOrDirectoryInUse(path));
}

TEST_F(FileTest, RelativePathsStartAtTheEngineCurrentDirectory)
{
    // Kept so that later tests do not resolve relative paths against a folder that is gone. The
    // checks up to the restore are EXPECT, so a failed one does not skip it.
    const std::string previous = GetCurrentDirectory();
    SetCurrentDirectory(folder.path());
    EXPECT_EQ(PathToAbsolutePath("x/y"), folder.path() + "/x/y");
    EXPECT_EQ(PathToAbsolutePath("/abs"), "/abs");
    EXPECT_TRUE(WriteBytesToFile("z", 1, "rel.bin"));
    EXPECT_TRUE(IsRegularFile(folder.file("rel.bin")));
    SetCurrentDirectory(previous);
}

// Global because the query is a plain function and cannot carry the fixture's folder with it.
std::string gTestCachesFolder;
std::string TestBundlePath()
{
    return "/bundle/App.app";
}
std::string TestSearchPath(SearchPathDirectory kind)
{
    return kind == kCachesDirectory ? gTestCachesFolder : std::string();
}

TEST_F(FileTest, HostFoldersComeFromTheShellAndAreCreated)
{
    gTestCachesFolder = folder.file("Library/Caches");
    SetHostFolderQueries(TestBundlePath, TestSearchPath);
    EXPECT_EQ(GetDataFolder(), "/bundle/App.app/Data");
    EXPECT_EQ(GetRawDataFolder(), "/bundle/App.app/Data/Raw");
    EXPECT_EQ(GetCachesFolderPath(), gTestCachesFolder);
    EXPECT_TRUE(IsDirectory(gTestCachesFolder));
    // An empty answer from the query is passed on as an empty path.
    EXPECT_EQ(GetDocumentsFolderPath(), "");
    // Removes the test's queries. The empty result afterwards also shows that the earlier caches
    // path is not remembered.
    SetHostFolderQueries(nullptr, nullptr);
    EXPECT_EQ(GetCachesFolderPath(), "");
}
} // namespace
