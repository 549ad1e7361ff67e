/*
 * Covers the table of built-in resources and the manager that maps paths to assets and their
 * dependencies. The table tests look at the default rows, then at rows registered over a small
 * resource file written by the fixture, so that lookups really load objects. The ResourceManager
 * tests check case-insensitive keys, storage round trips and dependency loading. BuildSettings
 * objects stand in for assets because they can be created and written here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
TEST(BuiltinResourceTable, RowsAreSortedByNameThenClassAndIdentifiedByBoth)
{
    BuiltinResourceManager table;
    table.InitializeDefaultResources();
    const auto& rows = table.GetResources();
    EXPECT_EQ(rows.size(), 114u);
    for (std::size_t i = 1; i < rows.size(); ++i)
    {
        // The comparison is strict, so it also rules out two rows with the same name and class.
        const bool ordered = rows[i - 1].name < rows[i].name ||
                             (rows[i - 1].name == rows[i].name && rows[i - 1].classID < rows[i].classID);
        EXPECT_TRUE(ordered) << rows[i].name;
    }
    // Collected in table order, so the expected list checks the sorting too: classes 21, 28 and
    // 128 rise while the file IDs do not.
    std::vector<std::pair<int, std::int32_t>> arial;
    for (const auto& row : rows)
    {
        if (row.name == "Arial.ttf")
            arial.emplace_back(row.classID, row.fileID);
    }
    EXPECT_EQ(arial, (std::vector<std::pair<int, std::int32_t>>{{21, 10100}, {28, 10103}, {128, 10102}}));
    // The GUI text's fallback material names the built-in font's material.
    const auto fontMaterial = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.name == "Font.mat"; });
    ASSERT_NE(fontMaterial, rows.end());
    // The same class and file ID as the first "Arial.ttf" row, so two names lead to one object.
    EXPECT_EQ(std::make_pair(fontMaterial->classID, fontMaterial->fileID), std::make_pair(21, 10100));
}

TEST(BuiltinResourceTable, AMissingRowIsNullWithoutAMessage)
{
    BuiltinResourceManager table;
    table.InitializeDefaultResources();
    LogCapture log;
    // The name exists, but not for the class Shader. The next line asks for a name that is not in
    // the table at all. Neither case may log anything.
    EXPECT_EQ(table.GetResource(StringToClassID("Shader"), "Arial.ttf"), nullptr);
    EXPECT_EQ(table.GetResource(StringToClassID("Shader"), "Nothing.shader"), nullptr);
    EXPECT_EQ(log.Count(), 0u);
}

// A resource file of our own, read through a persistent manager, with rows of
// classes this build can produce.
class BuiltinResourceFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuildSettings* settings = NewTestObject<BuildSettings>();
        SerializedFileWriter writer;
        // The same settings are written under two file IDs, which gives two separate objects to
        // load. The source object is no longer needed once the file is written.
        writer.AddObject(*settings, 10102);
        writer.AddObject(*settings, 10103);
        ASSERT_TRUE(writer.WriteToFile(m_Folder.file("resources")));
        DestroyObjectLocked(settings);
        // The table asks for the default resource path, and the remap sends the read to the file
        // in the temporary folder.
        m_Manager.SetPathRemap(kDefaultResourcesPath, m_Folder.file("resources"));
        m_Table.SetResourceFileName(kDefaultResourcesPath);
    }

    // Members are destroyed in reverse order, so the table and the persistent manager are gone
    // before the folder they read from is removed.
    quorva::test::TemporaryDirectory m_Folder;
    PathNamePersistentManager m_Manager{2};
    BuiltinResourceManager m_Table;
};

TEST_F(BuiltinResourceFileTest, ARowLoadsItsObjectOrReportsTheWrongClass)
{
    m_Table.RegisterResource(10102, "Settings.asset", "BuildSettings");
    // Points at the same stored object but claims it is a PlayerSettings. The lookup finds the
    // row, and the mismatch shows only when the object is loaded.
    m_Table.RegisterResource(10102, "Arial.ttf", "PlayerSettings");
    m_Table.SortResources();
    m_Table.SetReady(true);
    LogCapture log;
    Object* loaded = m_Table.GetResource(BuildSettings::kClassID, "Settings.asset");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetClassID(), BuildSettings::kClassID);
    // Nothing has been logged so far, so the message checked below can only come from the row with
    // the wrong class.
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(m_Table.GetResource(StringToClassID("PlayerSettings"), "Arial.ttf"), nullptr);
    EXPECT_TRUE(log.Contains("The resource Arial.ttf could not be loaded from the resource file!"));
    UnloadObject(loaded->GetInstanceID());
}

TEST_F(BuiltinResourceFileTest, BeforeTheTableIsReadyOnlyTwoShadersAreLookedUp)
{
    m_Table.RegisterResource(10102, "Internal-Halo.shader", "BuildSettings");
    m_Table.RegisterResource(10102, "Settings.asset", "BuildSettings");
    // SetReady is deliberately not called. Both rows exist and name the same object, so the name
    // alone decides that the first lookup gives null and the second loads.
    m_Table.SortResources();
    EXPECT_EQ(m_Table.GetResource(BuildSettings::kClassID, "Settings.asset"), nullptr);
    Object* halo = m_Table.GetResource(BuildSettings::kClassID, "Internal-Halo.shader");
    ASSERT_NE(halo, nullptr);
    UnloadObject(halo->GetInstanceID());
}

class ResourceManagerTest : public ::testing::Test
{
protected:
    // The objects are created by the member initialisers for each test and are not freed by the
    // fixture's destructor, so they are destroyed here.
    void TearDown() override
    {
        for (Object* object : std::initializer_list<Object*>{resources, a, b, c})
            DestroyObjectLocked(object);
    }

    ResourceManager* resources = NewTestObject<ResourceManager>();
    BuildSettings* a = NewTestObject<BuildSettings>();
    BuildSettings* b = NewTestObject<BuildSettings>();
    BuildSettings* c = NewTestObject<BuildSettings>();
};

TEST_F(ResourceManagerTest, PathsAreFoundInLowerCaseWithEveryEntryOfTheKey)
{
    // "Foo" and "foo" become one key with two entries. "foo/x" and "foobar" only share the
    // beginning and must not be found with it.
    resources->AddResource("Foo", a);
    resources->AddResource("foo", b);
    resources->AddResource("foo/x", c);
    resources->AddResource("foobar", c);
    std::vector<Object*> found;
    // Every entry other than a is recorded as b, so a stray c would still show up as a third
    // element and fail the comparison.
    for (auto [entry, end] = resources->EqualRange("FOO"); entry != end; ++entry)
        found.push_back(entry->second.GetInstanceID() == a->GetInstanceID() ? a : b);
    EXPECT_EQ(found, (std::vector<Object*>{a, b}));
    EXPECT_EQ(resources->GetContainer().count("foo/x"), 1u);
}

TEST_F(ResourceManagerTest, ContainerAndDependenciesRoundTrip)
{
    resources->AddResource("shared", a);
    resources->AddResource("shared", b);
    resources->AddDependency(a, {b, c});
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*resources);
    ResourceManager* read = NewTestObject<ResourceManager>();
    EXPECT_EQ(ReadObjectBytes(*read, bytes), bytes.size());
    EXPECT_EQ(read->GetContainer().count("shared"), 2u);
    // Comparing the rewritten bytes covers the dependencies as well, which are not read back in
    // any other way here.
    EXPECT_EQ(WriteObjectBytes(*read), bytes);
    DestroyObjectLocked(read);
}

TEST_F(BuiltinResourceFileTest, DependenciesLoadOnceEachThroughACycle)
{
    PersistentManager& persistent = m_Manager;
    // Asking for an instance ID does not load the object; the check further down depends on that.
    const int first = persistent.GetInstanceIDFromPathAndFileID(kDefaultResourcesPath, 10102);
    const int second = persistent.GetInstanceIDFromPathAndFileID(kDefaultResourcesPath, 10103);
    ResourceManager* resources = NewTestObject<ResourceManager>();
    // Both directions: each resource needs the other.
    resources->AddDependencyIDs(first, {second});
    resources->AddDependencyIDs(second, {first});
    resources->FinishLoad(0);
    // Shows that the object is not loaded yet. Otherwise the checks after LoadDependencies could
    // pass without it doing anything.
    ASSERT_EQ(LookUpLoadedObject(second), nullptr);
    // Starts at second, goes to first and from there leads back to second. The call must end
    // despite the cycle, with both objects loaded.
    resources->LoadDependencies(second);
    EXPECT_NE(LookUpLoadedObject(first), nullptr);
    EXPECT_NE(LookUpLoadedObject(second), nullptr);
    UnloadObject(first);
    UnloadObject(second);
    DestroyObjectLocked(resources);
}
} // namespace
