#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/Misc/PlayerDataTest.h"

namespace
{
using PlayerStartupTest = PlayerDataTest;

TEST_F(PlayerStartupTest, WithoutMainDataTheStartUpFails)
{
    StopEngineForTests();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(PlayerInitEngineNoGraphics(m_Folder.path(), m_Folder.path()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No mainData file was found, quitting player!\n");
    EXPECT_EQ(GetPersistentManager(), nullptr);
}

TEST_F(PlayerStartupTest, EveryGlobalManagerIsLoadedFromTheMainData)
{
    WriteData();
    testing::internal::CaptureStdout();
    const bool started = StartPlayer() && InitializeEngineGraphics();
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started) << printed;
    // The second graphics start-up finds the engine initialised already.
    EXPECT_EQ(printed, "Initialize engine version: 3.5.5f3\n");

    for (int slot = 0; slot < kFirstLevelManagerSlot; ++slot)
    {
        Object* manager = GetGlobalManager(slot);
        ASSERT_NE(manager, nullptr) << slot;
        EXPECT_TRUE(manager->IsPersistent()) << slot;
        EXPECT_EQ(manager->GetClassID(), GetGlobalManagerTable().expectedClassIDs[slot]) << slot;
    }
    EXPECT_EQ(GetBuildSettings()->GetLevelFileName(2), "level1");
    EXPECT_EQ(&GetPlayerSettingsAccess(), GetPlayerSettings());
    // Run-time objects now count down from below the range the data files use.
    GameObject* made = NewTestObject<GameObject>();
    EXPECT_LE(made->GetInstanceID(), -10000);
    DestroyObjectLocked(made);
}

TEST_F(PlayerStartupTest, AMissingTimeManagerIsMadeWithDefaults)
{
    DataFolderContents contents;
    contents.omittedManagerSlots = {kTimeManagerSlot};
    WriteData(contents);
    ASSERT_TRUE(StartPlayer());
    TimeManager* time = GetTimeManager();
    ASSERT_NE(time, nullptr);
    EXPECT_FALSE(time->IsPersistent());
    EXPECT_FLOAT_EQ(time->GetFixedDeltaTime(), 0.02F);
}

TEST_F(PlayerStartupTest, AMissingPreloadedManagerFailsTheFirstPhase)
{
    DataFolderContents contents;
    contents.omittedManagerSlots = {kBuildSettingsSlot};
    WriteData(contents);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(StartPlayer(false));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "PlayerInitEngineNoGraphics settings: Could not preload global game manager #11\n");
}

TEST_F(PlayerStartupTest, FirstLevelComesFromTheMainData)
{
    WriteData();
    ASSERT_TRUE(StartPlayer());
    LoadFirstLevel();
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
    GameObject* root = FindGameObject(LevelRootName(0));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->IsActive());
    EXPECT_EQ(GetLoadedLevelName(), "Main");
}
} // namespace
