/*
 * Loads levels from a player data folder and checks how names resolve to files, what single and
 * additive loads replace or keep, and what progress an operation reports. SetUp writes the data,
 * starts the player and loads the first level, in that order, so each test begins in a running
 * world at level 0. The Load helper turns a name into files, queues the load, waits for it and
 * returns the level managers found. Two recorders catch what the finished world no longer shows: a
 * component that notes level messages in a shared list, and hooks that sample state in the middle
 * of a load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/LevelLoadingHooks.h"
#include "Runtime/Misc/ManagerSetup.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "tests/Runtime/Misc/PlayerDataTest.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
// Built on first use and shared by every listener and test in the process, so SetUp has to empty
// it.
std::vector<int>& HeardLevels()
{
    static std::vector<int> levels;
    return levels;
}

// Hears "OnLevelWasLoaded" as a script would.
class LevelListener : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 210;
    static constexpr const char* kClassName = "LevelListener";
    static constexpr bool kIsAbstract = false;

    LevelListener(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }

    static void InitializeClass()
    {
        // The declared parameter type has to agree with Hear, which reads the message data as an
        // int.
        RegisterMessageHandler(kClassID, kOnLevelWasLoaded, &Hear, kIntMessageParameter);
    }

private:
    // The receiver is ignored, so each listener that gets the message adds its own entry. One
    // listener and one load give exactly one number.
    static void Hear(Object*, int, MessageData& data) { HeardLevels().push_back(data.GetInt()); }
};

// InitializeClass goes along as a template argument; without it the class would be registered but
// its message handler would not.
const int kLevelListenerRegistered = AddTestClass<LevelListener, &LevelListener::InitializeClass>();

// A level manager of a kind no manager slot holds.
class TestLevelManager : public LevelGameManager
{
public:
    using Super = LevelGameManager;
    static constexpr int kClassID = 212;
    static constexpr const char* kClassName = "TestLevelManager";
    static constexpr bool kIsAbstract = false;

    TestLevelManager(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
    int GetClassID() const override { return kClassID; }
};

const int kTestLevelManagerRegistered = AddTestClass<TestLevelManager>();

// No result list is passed, as only the returned number is wanted.
int CountLiving(int classID)
{
    return FindObjectsOfType(classID, nullptr, false);
}

// Must outlive the ScopedHooks that installs it. Seeds are stored in call order, so a test can
// check both their values and their sequence.
class RecordingLevelHooks final : public LevelLoadingHooks
{
public:
    void ReseedRandomGenerator(int, unsigned seed) override { seeds.push_back(seed); }
    // Serves as a probe in the middle of a load. Without a watched object it stores false, so
    // watched has to be set before the flag means anything.
    void FlushCuller() override { keptWasActiveDuringDestruction = watched != nullptr && watched->IsActive(); }

    std::vector<unsigned> seeds;
    GameObject* watched = nullptr;
    // Starts as true, so a check for false also fails if FlushCuller was never called.
    bool keptWasActiveDuringDestruction = true;
};

class LevelLoadingTest : public PlayerDataTest
{
protected:
    void SetUp() override
    {
        PlayerDataTest::SetUp();
        HeardLevels().clear();
        DataFolderContents contents;
        // Global managers in a level file are never loaded; level managers only by single loads.
        contents.extraLevelObjectClassIDs = {TimeManager::kClassID, TestLevelManager::kClassID};
        // The files must exist before StartPlayer reads them. If the start fails, the assertion
        // leaves SetUp and no level is loaded.
        WriteData(contents);
        ASSERT_TRUE(StartPlayer());
        LoadFirstLevel();
    }

    // Loads on the preload thread and waits, as a script's load does by the
    // next pass. Returns the level managers the load found.
    std::vector<int> Load(const std::string& name, int mode)
    {
        std::string levelPath;
        std::string sharedAssetsPath;
        int index = -1;
        // With -1 as the index the name alone picks the level; the true index comes back in the
        // last argument and is passed on to the load.
        EXPECT_TRUE(GetLevelPathAndSharedAssets(name, -1, levelPath, sharedAssetsPath, index));
        AsyncOperation* operation = LoadLevelAsync(levelPath, sharedAssetsPath, index, mode, false);
        GetPreloadManager().WaitForAllOperations();
        EXPECT_TRUE(operation->IsDone());
        EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0F);
        // Copied before Release, since the operation must not be touched once this reference is
        // given up.
        const std::vector<int> levelManagers = static_cast<PreloadLevelOperation*>(operation)->GetLevelManagers();
        operation->Release();
        return levelManagers;
    }
};

// The level file's number is one below the index while the shared assets use the index itself:
// level 2 is in "level1" with "sharedassets2.assets", and level 1 is in "level0". Case does not
// matter in the name, and an empty name lets the index decide.
TEST_F(LevelLoadingTest, NamesResolveToTheBuildsFiles)
{
    std::string levelPath;
    std::string sharedAssetsPath;
    int index = 0;
    ASSERT_TRUE(GetLevelPathAndSharedAssets("level2", -1, levelPath, sharedAssetsPath, index));
    EXPECT_EQ(levelPath, "level1");
    EXPECT_EQ(sharedAssetsPath, "sharedassets2.assets");
    EXPECT_EQ(index, 2);
    ASSERT_TRUE(GetLevelPathAndSharedAssets("", 1, levelPath, sharedAssetsPath, index));
    EXPECT_EQ(levelPath, "level0");
}

// GetLevelCount() is the first index past the end and -1 lies below the range; both give 0 rather
// than an error. Names match in any case, but not with a file extension.
TEST_F(LevelLoadingTest, OnlyLevelsOfTheBuildCanBeStreamed)
{
    EXPECT_FLOAT_EQ(GetStreamProgressForLevel(2), 1.0F);
    EXPECT_FLOAT_EQ(GetStreamProgressForLevel(GetLevelCount()), 0.0F);
    EXPECT_FLOAT_EQ(GetStreamProgressForLevel(-1), 0.0F);
    EXPECT_TRUE(CanStreamedLevelBeLoadedByName("LEVEL1"));
    EXPECT_FALSE(CanStreamedLevelBeLoadedByName("Level1.scn"));
}

// The player already has a TimeManager, so creating another makes the duplicate. Only the game
// object's ID is passed in, so the duplicate is found without being listed. The game object is no
// manager and is reported as a null one.
TEST_F(LevelLoadingTest, SettingUpManagersReportsDuplicatesAndNonManagers)
{
    LogCapture log;
    Object* second = NewTestObject<TimeManager>();
    GameObject* notAManager = NewTestObject<GameObject>();
    SetupLevelManagers({notAManager->GetInstanceID()});
    EXPECT_TRUE(log.Contains("manager == NULL"));
    EXPECT_TRUE(log.Contains("Multiple managers are loaded of type: TimeManager"));
    EXPECT_NE(GetTimeManager(), nullptr);
    DestroyObjectLocked(notAManager);
    DestroyObjectLocked(second);
}

TEST_F(LevelLoadingTest, AnUnknownLevelIsReportedAndNothingResolves)
{
    LogCapture log;
    // Filled with other values first, so the checks below prove that a failed lookup resets all
    // three results.
    std::string levelPath = "x";
    std::string sharedAssetsPath = "y";
    int index = 5;
    EXPECT_FALSE(GetLevelPathAndSharedAssets("Nowhere", -1, levelPath, sharedAssetsPath, index));
    EXPECT_TRUE(log.Contains("Level 'Nowhere' (-1) couldn't be loaded because it has not been added to the build "
                             "settings.\nTo add a level to the build settings use the menu File->Build Settings..."));
    EXPECT_EQ(levelPath, "");
    EXPECT_EQ(sharedAssetsPath, "");
    EXPECT_EQ(index, -1);
}

TEST_F(LevelLoadingTest, SingleLoadReplacesTheWorldButKeepsMarkedObjects)
{
    GameObject& kept = CreateGameObject("Kept", {"Transform", "LevelListener"});
    GameObject& child = CreateGameObject("KeptChild", {"Transform"});
    // Only the parent is passed to DontDestroyOnLoad; the child has to survive through its place
    // in the hierarchy.
    child.QueryComponent<Transform>()->SetParent(kept.QueryComponent<Transform>());
    GameObject& alreadyMarked = CreateGameObject("AlreadyMarked", {"Transform"});
    // Marked before DontDestroyOnLoad is called, so the load must leave this mark alone, while the
    // one on "Kept" is gone afterwards.
    alreadyMarked.SetKeptOnLevelLoad(true);
    DontDestroyOnLoad(&alreadyMarked);
    GameObject& dropped = CreateGameObject("Dropped", {"Transform"});
    const int droppedID = dropped.GetInstanceID();
    DontDestroyOnLoad(&kept);
    GetTimeManager()->Update();
    RecordingLevelHooks hooks;
    hooks.watched = &kept;
    {
        // The block uninstalls the hooks as soon as the load is over, so nothing later is
        // recorded.
        const ScopedHooks<LevelLoadingHooks> installed(&hooks);
        Load("Level2", kLoadLevelReplacing);
    }

    EXPECT_EQ(GetLoadedLevelIndex(), 2);
    EXPECT_EQ(GetLoadedLevelName(), "Level2");
    EXPECT_EQ(HeardLevels(), std::vector<int>{2});
    EXPECT_EQ(FindGameObject(LevelRootName(0)), nullptr);
    EXPECT_NE(FindGameObject(LevelRootName(2)), nullptr);
    EXPECT_EQ(LookUpLoadedObject(droppedID), nullptr);
    ASSERT_EQ(FindGameObject("Kept"), &kept);
    EXPECT_TRUE(kept.IsActive());
    // "Kept" is inactive at the moment FlushCuller runs and active again once the load has
    // finished.
    EXPECT_FALSE(hooks.keptWasActiveDuringDestruction);
    EXPECT_EQ(FindGameObject("KeptChild"), &child);
    EXPECT_NE(kept.QueryComponent(LevelListener::kClassID), nullptr);
    // The mark was only lent for the load.
    EXPECT_FALSE(kept.IsKeptOnLevelLoad());
    EXPECT_TRUE(alreadyMarked.IsKeptOnLevelLoad());
    EXPECT_EQ(hooks.seeds, (std::vector<unsigned>{1, 2, 3, 4, 5}));
    EXPECT_DOUBLE_EQ(GetTimeManager()->GetTimeSinceLevelLoad(), 0.0);
}

TEST_F(LevelLoadingTest, SingleLoadsReadTheLevelsManagersButNoGlobalOnes)
{
    // The level file holds one TestLevelManager and one TimeManager. Only the first is returned,
    // and the single living TimeManager is the one the player started with.
    EXPECT_EQ(Load("Level1", kLoadLevelReplacing).size(), 1u);
    EXPECT_EQ(CountLiving(TimeManager::kClassID), 1);
}

// The same level file yields no level manager when loaded additively, and the roots of levels 0
// and 1 exist side by side while the index stays 0.
TEST_F(LevelLoadingTest, AdditiveLoadKeepsTheWorldAndTheLevelIndex)
{
    EXPECT_TRUE(Load("Level1", kLoadLevelAdditive).empty());
    EXPECT_EQ(CountLiving(TestLevelManager::kClassID), 0);
    EXPECT_EQ(CountLiving(TimeManager::kClassID), 1);
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
    EXPECT_NE(FindGameObject(LevelRootName(0)), nullptr);
    EXPECT_NE(FindGameObject(LevelRootName(1)), nullptr);
    EXPECT_TRUE(HeardLevels().empty());
}

TEST_F(LevelLoadingTest, ALevelReportsAtMostNineTenthsUntilIntegrated)
{
    AsyncOperation* operation = LoadLevelAsync("level0", "sharedassets1.assets", 1, kLoadLevelReplacing, false);
    PreloadManager& preload = GetPreloadManager();
    // Moves the load on one step at a time, so progress is checked between steps. It may reach 1
    // only once the operation is done.
    while (!operation->IsDone())
    {
        EXPECT_LE(operation->GetProgress(), 0.9F);
        preload.UpdatePreloadingSingleStep();
    }
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0F);
    preload.WaitForAllOperations();
    // The preload manager has dropped its own reference by now; the one left is the caller's,
    // given back by Release.
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Release();
    EXPECT_EQ(GetLoadedLevelIndex(), 1);
}

TEST_F(LevelLoadingTest, ALoadThatMustCompleteIsDoneWithinOnePass)
{
    // The last argument demands completion: one UpdatePreloading call must be enough, with no loop
    // and no waiting.
    AsyncOperation* operation = LoadLevelAsync("level0", "sharedassets1.assets", 1, kLoadLevelReplacing, true);
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
}
} // namespace
