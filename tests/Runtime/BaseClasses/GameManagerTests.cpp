/*
 * Tests the process-wide table of global managers, whose slots are filled by hand and emptied
 * again when the manager in them is destroyed. The first test relies on finding the table empty,
 * so a test that sets slots has to destroy its managers before it ends.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"

namespace
{
TEST(GlobalManagerTable, StartsEmptyWithExpectedClassesLookedUpByName)
{
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
        EXPECT_EQ(GetGlobalManager(slot), nullptr) << slot;
    const GlobalManagerTable& table = GetGlobalManagerTable();
    EXPECT_EQ(table.expectedClassIDs[kPlayerSettingsSlot], 129);
    EXPECT_EQ(table.expectedClassIDs[kTimeManagerSlot], 5);
    EXPECT_EQ(table.expectedClassIDs[kNavMeshLayersSlot], 126);
    EXPECT_EQ(table.expectedClassIDs[kSceneSlot], 29);
    EXPECT_EQ(table.expectedClassIDs[kNavMeshSettingsSlot], 196);
    // One below the first slot and one past the last both give null instead of reading outside the
    // table.
    EXPECT_EQ(GetGlobalManager(-1), nullptr);
    EXPECT_EQ(GetGlobalManager(kGlobalManagerCount), nullptr);
    EXPECT_TRUE(GetPlayingFlag());
}

TEST(GlobalManagerTable, DestroyingAManagerEmptiesEverySlotHoldingIt)
{
    TestTimeManager* manager = NewTestObject<TestTimeManager>();
    TestTimeManager* other = NewTestObject<TestTimeManager>();
    EditorExtension* notAManager = NewTestObject<EditorExtension>();
    SetGlobalManager(kTimeManagerSlot, manager);
    // The same manager sits in two slots, so destroying it must clear both, while the slot holding
    // the other manager keeps its pointer.
    SetGlobalManager(kDelayedCallManagerSlot, manager);
    SetGlobalManager(kTagManagerSlot, other);

    DestroyObjectLocked(notAManager);
    EXPECT_EQ(GetGlobalManager(kTimeManagerSlot), manager);

    DestroyObjectLocked(manager);
    EXPECT_EQ(GetGlobalManager(kTimeManagerSlot), nullptr);
    EXPECT_EQ(GetGlobalManager(kDelayedCallManagerSlot), nullptr);
    EXPECT_EQ(GetGlobalManager(kTagManagerSlot), other);

    DestroyObjectLocked(other);
    EXPECT_EQ(GetGlobalManager(kTagManagerSlot), nullptr);
}

TEST(GameManager, IsNamedAfterItsClass)
{
    TestTimeManager* manager = NewTestObject<TestTimeManager>();
    EXPECT_STREQ(manager->GetName(), "TimeManager");
    EXPECT_TRUE(manager->IsDerivedFromClassID(GlobalGameManager::kClassID));
    EXPECT_FALSE(manager->IsDerivedFromClassID(EditorExtension::kClassID));
    DestroyObjectLocked(manager);
}
} // namespace
