/*
 * Checks the bundle cache as scripts see it, against a temporary caches folder instead of the
 * host's. The fixture redirects the folder queries, resets the shared cache and waits for its scan
 * before a test starts, then undoes this in TearDown. The tests run managed cases, or write cache
 * folders by hand and ask a script for the names in the index.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Streams/CacheFiles.h"
#include "Runtime/Streams/CachingManager.h"
#include "Runtime/Utilities/File.h"
#include "tests/Runtime/AssetBundles/CachesFolderQueries.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"

// The bundle cache of scripts in a caches folder of the test's own.
class CachingBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        TestCachesFolder() = m_Caches.path();
        SetHostFolderQueries(NoTestBundlePath, QueryTestCachesFolder);
        // The reset comes after the folder queries are installed, so that the cache starts over on
        // the test's folder. Waiting for the scan keeps it from overlapping with what the test
        // does next.
        GetCachingManager().ResetToSharedCache();
        GetCachingManager().GetCurrentCache().WaitForScan();
    }
    void TearDown() override
    {
        GetCachingManager().ResetToSharedCache();
        SetHostFolderQueries(nullptr, nullptr);
        BindingTest::TearDown();
    }
    static std::string Run(const char* method)
    {
        return RunManagedCase(ScriptClass("CachingCases"), method, {});
    }
    std::filesystem::path Root() const { return std::filesystem::path(m_Caches.path()) / "MirunCache"; }

    // As a member it outlives TearDown, so the folder is still there during the last reset.
    quorva::test::TemporaryDirectory m_Caches;
};

TEST_F(CachingBindingTest, TheExpirationDelayIsClampedWithAMessage)
{
    LogCapture log;
    EXPECT_EQ(Run("TheExpirationDelayIsAtMost150Days"), "");
    // Exactly one message may appear. The limit in it is 150 days in seconds: 150 * 86400 =
    // 12960000.
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains("Cache expiration may not be higher then 12960000"));
}

TEST_F(CachingBindingTest, EntriesAndSpaceAsTheCurrentCacheKeepsThem)
{
    EXPECT_EQ(Run("SingleEntriesAreNeitherDeletedNorVersioned"), "");
    EXPECT_EQ(Run("SpaceIsCountedIn64Bits"), "");
}

TEST_F(CachingBindingTest, TheIndexListsTheUnexpiredCachesButTemp)
{
    CacheInfo live;
    // Far enough ahead that the entry cannot expire while the test runs.
    live.expirationTime = CurrentCacheTime() + 1000;
    for (const char* name : {"Live", "Old", "Temp"})
        std::filesystem::create_directories(Root() / name);
    // Only Live and Old get an info file; Temp stays an empty folder and must be missing from the
    // index like Old.
    std::ofstream(Root() / "Live" / "__info") << FormatCacheInfo(live);
    std::ofstream(Root() / "Old" / "__info") << "1\n";

    MonoObject* names = nullptr;
    ASSERT_EQ(CallManagedStatic(ScriptClass("CachingCases"), "IndexNames", {}, &names), "");
    EXPECT_EQ(ManagedStringToStdString(reinterpret_cast<MonoString*>(names)), "Live");
}
