/*
 * Loads and unloads a small serialized file through the asset bundle functions, with a fake
 * standing in for the bundle's own data. SetUp writes two objects to a temporary file, maps its
 * name in the persistent manager and fills the fake's preload table with their instance IDs. The
 * functions under test ask the installed hooks for an entry, take its slice of that table and load
 * those objects, on the preload thread or at once. Unloading goes by the hooks' list of file
 * names, which stays empty until a test fills it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/AssetBundleHooks.h"
#include "Runtime/Misc/AssetBundleLoading.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/Runtime/support/ScopedHooks.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
// A bundle of two settings objects in one file, with entries as given.
class FakeBundles final : public AssetBundleHooks
{
public:
    bool FindEntry(Object&, const std::string& name, AssetBundleEntry& entry) override
    {
        if (name != "known" && name != "corrupt")
            return false;
        // The table has two entries: 0 and 2 span both of them, while 1 and 5 run past the end.
        entry = name == "known" ? AssetBundleEntry{0, 2, assetID} : AssetBundleEntry{1, 5, assetID};
        return true;
    }
    std::vector<int> GetPreloadTable(Object&) override { return table; }
    std::vector<std::string> GetSerializedFileNames(Object&) override { return files; }

    int assetID = 0;
    std::vector<int> table;
    std::vector<std::string> files;
};

class AssetBundleLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuildSettings* settings = NewTestObject<BuildSettings>();
        SerializedFileWriter writer;
        // The same object is written twice under different file IDs, which is enough to give two
        // separate objects on loading.
        writer.AddObject(*settings, 1);
        writer.AddObject(*settings, 2);
        ASSERT_TRUE(writer.WriteToFile(m_Folder.file("bundlefile")));
        DestroyObjectLocked(settings);
        m_Manager.SetPathRemap("bundlefile", m_Folder.file("bundlefile"));
        // Instance IDs can be had before anything is loaded, so the tests can ask whether an
        // object is in memory yet.
        for (const int fileID : {1, 2})
            m_Bundles.table.push_back(m_Manager.GetInstanceIDFromPathAndFileID("bundlefile", fileID));
        m_Bundles.assetID = m_Bundles.table[1];
        m_InstalledBundles.emplace(&m_Bundles);
    }
    void TearDown() override
    {
        // The preload manager goes first, so that no load can still be running when the hooks are
        // taken away.
        ReleasePreloadManager();
        m_InstalledBundles.reset();
        // Some tests have destroyed the bundle by now and m_Bundle would dangle, so it is looked
        // up by ID.
        DestroyObjectLocked(LookUpLoadedObject(m_BundleID));
    }

    quorva::test::TemporaryDirectory m_Folder;
    PathNamePersistentManager m_Manager{2};
    FakeBundles m_Bundles;
    std::optional<ScopedHooks<AssetBundleHooks>> m_InstalledBundles;
    // This must stay above m_BundleID, since members are initialized in the order of declaration
    // and the ID is read through this pointer.
    BuildSettings* m_Bundle = NewTestObject<BuildSettings>();
    // The bundle is destroyed by the unloads; its ID tells whether it is gone.
    const int m_BundleID = m_Bundle->GetInstanceID();
};

TEST_F(AssetBundleLoadingTest, AnUnknownAssetIsDoneAtOnceWithoutLoading)
{
    AsyncOperation* operation = LoadAssetBundleAsync(*m_Bundle, "missing");
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0F);
    EXPECT_FALSE(GetPreloadManager().HasPendingOperations());
    // Even an operation that was done from the start is handed to the caller, who has to release
    // it.
    operation->Release();
}

TEST_F(AssetBundleLoadingTest, AnAssetLoadsItsPreloadSliceOnThePreloadThread)
{
    AsyncOperation* operation = LoadAssetBundleAsync(*m_Bundle, "known");
    // The load runs on another thread, so nothing may be checked before this wait returns.
    GetPreloadManager().WaitForAllOperations();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_NE(LookUpLoadedObject(m_Bundles.table[0]), nullptr);
    EXPECT_NE(LookUpLoadedObject(m_Bundles.table[1]), nullptr);
    operation->Release();
    // The loaded objects outlive the operation and would otherwise remain for the next test.
    UnloadAllObjectsOfFile("bundlefile");
}

TEST_F(AssetBundleLoadingTest, ASliceOutsideThePreloadTableIsRefused)
{
    LogCapture log;
    AsyncOperation* operation = LoadAssetBundleAsync(*m_Bundle, "corrupt");
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(log.Contains("The preload slice of asset 'corrupt' lies outside its bundle's preload table"));
    operation->Release();
    // The immediate path must refuse the same slice; the check below covers both attempts.
    PreloadBundleEntryNow(*m_Bundle, "corrupt");
    EXPECT_EQ(LookUpLoadedObject(m_Bundles.table[1]), nullptr);
}

TEST_F(AssetBundleLoadingTest, UnloadingWithObjectsDestroysWhatTheFilesLoaded)
{
    PreloadBundleEntryNow(*m_Bundle, "known");
    ASSERT_NE(LookUpLoadedObject(m_Bundles.table[0]), nullptr);
    m_Bundles.files = {"bundlefile"};
    // Capturing starts after the preload, so the count of zero speaks for the unload alone.
    LogCapture log;
    UnloadAssetBundleFiles(*m_Bundle, true);
    EXPECT_EQ(LookUpLoadedObject(m_Bundles.table[0]), nullptr);
    EXPECT_EQ(LookUpLoadedObject(m_Bundles.table[1]), nullptr);
    EXPECT_EQ(LookUpLoadedObject(m_BundleID), nullptr);
    EXPECT_FALSE(m_Manager.IsFileLoaded("bundlefile"));
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(AssetBundleLoadingTest, UnloadingWithoutObjectsKeepsThemDetached)
{
    PreloadBundleEntryNow(*m_Bundle, "known");
    Object* kept = LookUpLoadedObject(m_Bundles.table[0]);
    ASSERT_NE(kept, nullptr);
    m_Bundles.files = {"bundlefile"};
    UnloadAssetBundleFiles(*m_Bundle, false);
    // The same pointer shows that the object was kept, not loaded again; it merely no longer
    // belongs to a file.
    EXPECT_EQ(LookUpLoadedObject(m_Bundles.table[0]), kept);
    EXPECT_FALSE(kept->IsPersistent());
    // With the file unloaded, nothing else would destroy these two objects.
    DestroyObjectLocked(kept);
    DestroyObjectLocked(LookUpLoadedObject(m_Bundles.table[1]));
}

TEST_F(AssetBundleLoadingTest, UnloadingABundleWithoutFilesIsReported)
{
    LogCapture log;
    // The file list is still empty here. That is logged, yet the bundle object is destroyed all
    // the same.
    UnloadAssetBundleFiles(*m_Bundle, true);
    EXPECT_TRUE(log.Contains("Resource file has already been unloaded."));
    EXPECT_EQ(LookUpLoadedObject(m_BundleID), nullptr);
}
} // namespace
