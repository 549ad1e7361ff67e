/*
 * Starts and stops the player against a data folder written for the test and checks what start-up
 * loads, prints and refuses. A typical test describes the folder in a DataFolderContents, writes
 * it with WriteData, calls StartPlayer and then looks at the global managers or the captured
 * standard output. StartPlayer(false) ends after the phase without graphics, which lets a failure
 * be pinned to one of the two phases. Tests that shut the player down themselves clear m_Started
 * afterwards. QuitListener has no link to the test that creates it, so the two share a pair of
 * file-level variables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Misc/EngineLifecycleHooks.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/Misc/PlayerDataTest.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
using PlayerStartupTest = PlayerDataTest;

// Counts across tests, so a test that reads it sets it to zero first.
int gQuitMessages = 0;
bool gCancelQuit = false;

// Hears "OnApplicationQuit" and cancels the quit when asked, as a script can.
class QuitListener : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 211;
    static constexpr const char* kClassName = "QuitListener";
    static constexpr bool kIsAbstract = false;

    QuitListener(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }

    // Hear is static and registered for the class ID, with no message parameter, so the listener
    // keeps its state in the variables above and not in the component.
    static void InitializeClass() { RegisterMessageHandler(kClassID, kOnApplicationQuit, &Hear, kNoMessageParameter); }

private:
    static void Hear(Object*, int, MessageData&)
    {
        ++gQuitMessages;
        if (gCancelQuit)
            GetInputManager()->CancelQuit();
    }
};

// Initialising this constant is what registers the class; its value is not used. Without it
// "QuitListener" could not be given to CreateGameObject by name.
const int kQuitListenerRegistered = AddTestClass<QuitListener, &QuitListener::InitializeClass>();

TEST_F(PlayerStartupTest, WithoutMainDataTheStartUpFails)
{
    // The start-up has to begin from a stopped engine. WriteData is not called in this test, so
    // the folder holds no mainData.
    StopEngineForTests();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(PlayerInitEngineNoGraphics(m_Folder.path(), m_Folder.path()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No mainData file was found, quitting player!\n");
    // A refused start must leave nothing behind: the persistent manager does not exist afterwards.
    EXPECT_EQ(GetPersistentManager(), nullptr);
}

TEST_F(PlayerStartupTest, EveryGlobalManagerIsLoadedFromTheMainData)
{
    WriteData();
    testing::internal::CaptureStdout();
    // StartPlayer has already run the graphics phase, so this explicit call is a second one. The
    // capture is collected before the assertion so that a failure can show what was printed.
    const bool started = StartPlayer() && InitializeEngineGraphics();
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started) << printed;
    // The second graphics start-up finds the engine initialised already; the
    // scripting manager starts its (here empty) assembly load.
    EXPECT_EQ(printed, "Initialize engine version: 3.5.5f3\nBegin MonoManager ReloadAssembly\n");

    // Slots from kFirstLevelManagerSlot upwards belong to a level and not to the main data, so the
    // loop stops before them.
    for (int slot = 0; slot < kFirstLevelManagerSlot; ++slot)
    {
        Object* manager = GetGlobalManager(slot);
        ASSERT_NE(manager, nullptr) << slot;
        // Persistent means the manager came from the file. A manager made with defaults would also
        // be non-null but would fail here.
        EXPECT_TRUE(manager->IsPersistent()) << slot;
        EXPECT_EQ(manager->GetClassID(), GetGlobalManagerTable().expectedClassIDs[slot]) << slot;
    }
    // Index 2 gives "level1", one lower than the index, because level 0 is taken from mainData
    // itself.
    EXPECT_EQ(GetBuildSettings()->GetLevelFileName(2), "level1");
    EXPECT_EQ(&GetPlayerSettingsAccess(), GetPlayerSettings());
    // Run-time objects now count down from below the range the data files use.
    GameObject* made = NewTestObject<GameObject>();
    EXPECT_LE(made->GetInstanceID(), -10000);
    DestroyObjectLocked(made);
}

TEST_F(PlayerStartupTest, SettingsAreClampedAsTheyAreRead)
{
    DataFolderContents contents;
    // The stored value 7 is above the range and must read back as 2.
    contents.renderingPath = 7;
    WriteData(contents);
    ASSERT_TRUE(StartPlayer(false));
    EXPECT_EQ(GetPlayerSettings()->GetRenderingPath(), 2);
}

TEST_F(PlayerStartupTest, AMissingTimeManagerIsMadeWithDefaults)
{
    DataFolderContents contents;
    // Only the time manager is left out of the file. Start-up still succeeds, and the replacement
    // is recognised by not being persistent and by its fixed step of 0.02.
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
    // Unlike the time manager, the build settings have no default replacement. Their slot is the
    // 11 in the expected message.
    contents.omittedManagerSlots = {kBuildSettingsSlot};
    WriteData(contents);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(StartPlayer(false));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "PlayerInitEngineNoGraphics settings: Could not preload global game manager #11\n");
}

TEST_F(PlayerStartupTest, AManagerOfTheWrongClassFailsTheSecondPhase)
{
    DataFolderContents contents;
    // The slot holds an object, but of another class. The first phase accepts this, which is why
    // the version and assembly lines are printed before the error about slot 7.
    contents.wrongClassManagerSlots = {kTimeManagerSlot};
    WriteData(contents);
    testing::internal::CaptureStdout();
    // The result is kept and checked last, so the output is compared even when the start does not
    // fail as expected.
    const bool started = StartPlayer();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Initialize engine version: 3.5.5f3\nBegin MonoManager ReloadAssembly\n"
              "PlayerInitEngineGraphics: Could not load global game manager #7\n\n");
    EXPECT_FALSE(started);
}

TEST_F(PlayerStartupTest, TheScriptingManagerKeepsItsAssemblyNames)
{
    DataFolderContents contents;
    contents.assemblyNames = {"MirunEngine.dll", "Assembly-CSharp.dll"};
    WriteData(contents);
    // The log capture has to exist before StartPlayer, because the assembly load that logs the
    // failure happens during start-up.
    LogCapture log;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(StartPlayer());
    // Ends the capture and drops the text; only the log matters to this test.
    testing::internal::GetCapturedStdout();
    ASSERT_NE(GetMonoManager(), nullptr);
    EXPECT_EQ(GetMonoManager()->GetAssemblyNames(), contents.assemblyNames);
    // No managed runtime runs in this test program, so nothing loads.
    EXPECT_TRUE(log.Contains("Loading script assembly \"Managed/MirunEngine.dll\" failed!"));
    EXPECT_EQ(ClassForClassID(0), nullptr);
}

TEST_F(PlayerStartupTest, ManagersMustBeUnique)
{
    WriteData();
    ASSERT_TRUE(StartPlayer());
    // The loaded managers already fill their slots, so each of these is a second instance. The
    // error text lists both classes in one line, with a single line break at the end.
    Object* extra = NewTestObject<InputManager>();
    Object* another = NewTestObject<BuildSettings>();
    EXPECT_EQ(PlayerLoadGlobalManagers("mainData"),
              "PlayerLoadGlobalManagers:  Too many instances of InputManager Too many instances of BuildSettings\n");
    DestroyObjectLocked(extra);
    DestroyObjectLocked(another);
}

TEST_F(PlayerStartupTest, AQuitAScriptCancelsKeepsThePlayerRunningUnlessForced)
{
    WriteData();
    ASSERT_TRUE(StartPlayer());
    CreateGameObject("Listener", {"Transform", "QuitListener"});
    gQuitMessages = 0;
    // With this set, the listener cancels every quit it hears, including the forced one below.
    gCancelQuit = true;
    // The second argument is the force flag. When it is false the cancel is honoured: the message
    // has gone out once and the player stays in the running state.
    EXPECT_FALSE(PlayerCleanup(true, false));
    EXPECT_EQ(gQuitMessages, 1);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);

    // Forcing still sends the message, so the count reaches 2, but the listener's cancel no longer
    // stops the shutdown.
    EXPECT_TRUE(PlayerCleanup(true, true));
    // The player is already down, so the fixture's flag is cleared by hand.
    m_Started = false;
    EXPECT_EQ(gQuitMessages, 2);
    EXPECT_EQ(GetPersistentManager(), nullptr);
}

// The shutdown steps of the subsystems above the core, as they are called.
class RecordingLifecycle final : public EngineLifecycleHooks, public PlayerQuitHooks
{
public:
    void FinishRendering() override { steps.push_back("finish rendering"); }
    void ClearTextMeshGenerators() override { steps.push_back("clear text meshes"); }
    void CleanupRenderers() override { steps.push_back("renderers"); }
    void ReleaseMaterialKeywords() override { steps.push_back("material keywords"); }
    void WaitForScreenshotWriter() override { steps.push_back("screenshots"); }
    void DestroyRenderBufferPool() override { steps.push_back("render buffers"); }
    void DestroyGUIDispatcher() override { steps.push_back("GUI dispatcher"); }
    void DestroyGUIClipState() override { steps.push_back("GUI clip state"); }
    void DestroyScreenManager() override { steps.push_back("screen manager"); }
    void QuitVideoTextures() override { steps.push_back("video textures"); }
    void QuitNetworking() override { steps.push_back("networking"); }
    void ReleaseCursor() override { steps.push_back("cursor"); }
    void SavePlayerPreferences() override { steps.push_back("preferences"); }
    void ShutdownDeviceInput() override { steps.push_back("device input"); }

    // Both hook interfaces write to this one list, which is what makes the order between their
    // steps visible.
    std::vector<std::string> steps;
};

TEST_F(PlayerStartupTest, ShutdownRunsInItsFixedOrder)
{
    WriteData();
    ASSERT_TRUE(StartPlayer());
    // Declared outside the inner block so that the steps can still be read after the hooks have
    // been removed.
    RecordingLifecycle recording;
    {
        // One object is installed for both interfaces, and only for the length of this block, so
        // later tests do not call into it.
        const ScopedHooks<EngineLifecycleHooks, PlayerQuitHooks> installed(&recording);
        EXPECT_TRUE(PlayerCleanup(true, true));
        m_Started = false;
    }
    // The whole list is compared, so a step that is missing, repeated or added fails the test just
    // as a changed order does.
    EXPECT_EQ(recording.steps,
              (std::vector<std::string>{"video textures", "networking", "cursor", "preferences", "finish rendering",
                                        "clear text meshes", "renderers", "material keywords", "screenshots",
                                        "render buffers", "GUI dispatcher", "GUI clip state",
                                        "screen manager", "device input"}));
}

TEST_F(PlayerStartupTest, FirstLevelComesFromTheMainData)
{
    WriteData();
    ASSERT_TRUE(StartPlayer());
    LoadFirstLevel();
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
    // The root object is looked up by the name the fixture gives level 0, which shows that the
    // level's objects were loaded and not just its index set.
    GameObject* root = FindGameObject(LevelRootName(0));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->IsActive());
    EXPECT_EQ(GetLoadedLevelName(), "Main");
}
} // namespace
