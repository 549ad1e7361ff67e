/*
 * Calls the managed Application class and checks its effects on the native player: quitting, level
 * loading, logging, user authorization, screenshots and background running. Most tests run a
 * managed case that returns an empty string on success, then inspect native state or captured log
 * output. Tests that need a global manager or hooks of their own install them, run, and put the
 * earlier state back, because these are shared by the whole process. The level loading fixture
 * goes further and writes a real data folder, which it makes the current directory.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ApplicationHooks.h"
#include "Runtime/GameCode/PlayerSettingsAccess.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/UserAuthorizationManager.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/datafolder/DataFolderWriter.h"

class ApplicationBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        GetUserAuthorizationManager().Reset();
    }
    void TearDown() override
    {
        // The log handler goes first, so that messages from the rest of the cleanup no longer
        // reach it.
        Run("Unregister");
        // A refusal closes a request that a test may have left pending, before the manager is
        // reset.
        GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(false);
        GetUserAuthorizationManager().Reset();
        BindingTest::TearDown();
    }

    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("ApplicationCases"), method, arguments);
    }
    static MonoObject* Call(const char* method, std::initializer_list<void*> arguments)
    {
        MonoObject* result = nullptr;
        // A managed exception is recorded as a test failure but does not stop the test, and the
        // result may then be null. It is also null for methods that return nothing.
        EXPECT_EQ(CallManagedStatic(EngineClass("Application"), method, arguments, &result), "") << method;
        return result;
    }
    // Copies the value out of the box, so the box must not be null and T must match the boxed type
    // in size.
    template <class T> static T Unbox(MonoObject* boxed) { return *static_cast<T*>(mono_object_unbox(boxed)); }

    // Returns the ID and not the pointer, so a test can still ask about the dialog after it has
    // been destroyed. 0 means that no game object has the dialog's name.
    static int DialogInstanceID()
    {
        std::vector<Object*> gameObjects;
        FindObjectsOfType(GameObject::kClassID, &gameObjects, false);
        for (Object* object : gameObjects)
            if (static_cast<GameObject*>(object)->GetName() == std::string("UserAuthorizationDialog"))
                return object->GetInstanceID();
        return 0;
    }
    static std::string Received() { return StaticText("received"); }
    static std::string StaticText(const char* field)
    {
        MonoClass* klass = ScriptClass("ApplicationCases");
        // Mono writes the field's reference into this variable, hence the address passed below.
        MonoString* text = nullptr;
        mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass),
                                    mono_class_get_field_from_name(klass, field), &text);
        return ManagedStringToStdStringCopy(text);
    }
    static int StaticInt(const char* field)
    {
        MonoClass* klass = ScriptClass("ApplicationCases");
        int value = 0;
        mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass),
                                    mono_class_get_field_from_name(klass, field), &value);
        return value;
    }
    static void RegisterRecorder(bool threaded)
    {
        // Managed booleans arguments are passed by address as a MonoBoolean, so the C++ bool is
        // copied into one first. A failed ASSERT below leaves only this helper, and the calling
        // test goes on.
        MonoBoolean flag = threaded;
        ASSERT_EQ(Run("RegisterRecorder", {&flag}), "");
    }
};

TEST_F(ApplicationBindingTest, ConstantsAndVersionNumbers)
{
    EXPECT_EQ(Run("Constants"), "");
    EXPECT_EQ(Unbox<int>(Call("GetNumericMirunVersion", {Text("3.5.5f3")})), 0x03558003);
    // A text without any version in it gives 0 and raises nothing.
    EXPECT_EQ(Unbox<int>(Call("GetNumericMirunVersion", {Text("")})), 0);
    EXPECT_FALSE(Unbox<MonoBoolean>(Call("get_isNotEditor", {})) == 0);
}

namespace
{
// Gives fixed answers, so the managed case has known values to compare with, and records opened
// addresses in call order.
class RecordingApplicationHooks final : public ApplicationHooks
{
public:
    int GetSystemLanguage() override { return 10; }
    int GetInternetReachability() override { return 2; }
    void OpenURL(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};
} // namespace

TEST_F(ApplicationBindingTest, HostServicesAndPlayerSettings)
{
    RecordingApplicationHooks hooks;
    // The hooks object lives on this function's stack, so it has to be uninstalled again before
    // the test ends. The check in between is an EXPECT, which lets control reach that line even on
    // failure.
    InstalledHooks<ApplicationHooks>::Install(&hooks);
    EXPECT_EQ(RunManagedCase(ScriptClass("ApplicationHostCases"), "HostServices"), "");
    InstalledHooks<ApplicationHooks>::Install(nullptr);
    // The empty address is handed on to the platform as it is and not filtered out.
    EXPECT_EQ(hooks.opened, (std::vector<std::string>{"https://example.invalid/page", ""}));

    EXPECT_EQ(RunManagedCase(ScriptClass("ApplicationHostCases"), "PlayerSettings"), "");
}

TEST_F(ApplicationBindingTest, ACancelInTheSameFrameUndoesTheQuit)
{
    Object* previous = GetGlobalManager(kInputManagerSlot);
    auto* input = NewTestObject<InputManager>();
    SetGlobalManager(kInputManagerSlot, input);
    Call("Quit", {});
    // Quit only sets a flag on the input manager, which is why the process goes on and the cancel
    // can still clear it.
    EXPECT_TRUE(input->ShouldQuit());
    Call("CancelQuit", {});
    EXPECT_FALSE(input->ShouldQuit());
    // The slot is restored before the temporary manager is destroyed, so it never refers to a dead
    // object.
    SetGlobalManager(kInputManagerSlot, previous);
    DestroyObjectLocked(input);
}

TEST_F(ApplicationBindingTest, LevelQueriesWithOneLevelAndLoadsOfUnknownLevels)
{
    Object* previous = GetGlobalManager(kBuildSettingsSlot);
    auto* settings = NewTestObject<BuildSettings>();
    settings->SetLevels({"Scenes/Intro.scn"});
    settings->FinishLoad(kDidLoadFromDisk);
    SetGlobalManager(kBuildSettingsSlot, settings);

    LogCapture log;
    EXPECT_EQ(Run("LevelQueries"), "");
    // An index beyond the single level has no name to show, so the quotes stay empty. An unknown
    // name has no index, so the next message shows -1.
    EXPECT_TRUE(log.Contains("Level '' (5) couldn't be loaded because it has not been added to the build settings.\n"
                             "To add a level to the build settings use the menu File->Build Settings..."));
    EXPECT_TRUE(log.Contains("Level 'Nope' (-1) couldn't be loaded because it has not been added to the build "
                             "settings.\nTo add a level to the build settings use the menu File->Build Settings..."));

    SetGlobalManager(kBuildSettingsSlot, previous);
    DestroyObjectLocked(settings);
}

TEST_F(ApplicationBindingTest, ExternalCallsOnlyReachTheLog)
{
    LogCapture log;
    ASSERT_EQ(Run("ExternalCalls"), "");
    // Calls are logged as script text. In the last one the string is quoted with its inner quotes
    // escaped, the array becomes a bracketed list, and no spaces follow the commas. The fourth
    // entry is empty after the prefix, yet it is still logged.
    const std::vector<std::string> expected = {
        "External Call: f();", "External Call: a();", "External Call: a();", "External Call: ",
        "External Call: g(1,\"say \\\"hi\\\"\",null,true,2.5,[1,2]);"};
    EXPECT_EQ(log.Messages(), expected);
}

TEST_F(ApplicationBindingTest, CommitSuicideLogsOrReturnsForTheHarmlessModes)
{
    LogModeCapture log;
    for (int mode : {3, -1, 1})
        Call("CommitSuicide", {&mode});
    // Three calls leave one entry, so two of these modes return without logging anything.
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message, "Intentionally caused fatal error");
    EXPECT_EQ(log.entries()[0].mode, 0x8011);
}

TEST_F(ApplicationBindingTest, CommitSuicideEndsTheProcessForModesZeroAndTwo)
{
    // In this style GoogleTest starts the test program anew for each death test instead of only
    // forking. That matters with a runtime that has threads, since a forked child keeps only the
    // calling thread and may inherit locks that nobody will release.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each call runs in a child process that must die from SIGABRT. The empty pattern accepts
    // whatever the child prints.
    for (int mode : {0, 2})
        EXPECT_EXIT(Call("CommitSuicide", {&mode}), ::testing::KilledBySignal(SIGABRT), "") << mode;
}

TEST_F(ApplicationBindingTest, AReplyGrantsOrRefusesThePendingRequestAndRemovesTheDialog)
{
    for (MonoBoolean reply : {MonoBoolean{1}, MonoBoolean{0}})
    {
        // The first pass grants the request, so without this the second pass would begin with
        // modes already authorized.
        GetUserAuthorizationManager().SetAuthorizedModes(0);
        LogCapture log;
        MonoObject* pending = nullptr;
        ASSERT_EQ(CallManagedStatic(ScriptClass("ApplicationCases"), "RequestBoth", {}, &pending), "");
        // The managed case asks again while its first request is still open, and the second
        // attempt produces this message.
        EXPECT_TRUE(log.Contains("A RequestUserAuthorization is already pending."));
        EXPECT_EQ(Unbox<int>(Call("GetUserAuthorizationRequestMode_Internal", {})), 3);

        // Called for its effect: afterwards the dialog's game object can be found by name.
        GetUserAuthorizationManager().GetDialogBehaviour();
        const int dialog = DialogInstanceID();
        ASSERT_NE(dialog, 0);

        Call("ReplyToUserAuthorizationRequest", {&reply});
        EXPECT_EQ(Unbox<int>(Call("GetUserAuthorizationRequestMode_Internal", {})), 0);
        // MonoBoolean is a byte type that would print as a character, so it is converted to int
        // for the failure message.
        EXPECT_EQ(Run("Replied", {&reply, pending}), "") << int(reply);
        // The lookup by ID shows that the dialog is already gone when the reply returns, not at
        // some later update.
        EXPECT_EQ(LookUpLoadedObject(dialog), nullptr);
    }
}

TEST_F(ApplicationBindingTest, TheDialogOnASmallScreenRefusesAtOnceAndStillLaysOutItsWindow)
{
    InstallScreenManager(new ScreenManager());
    GetScreenManager()->SetScreenSize(320, 480);
    GetUserAuthorizationManager().SetAuthorizedModes(0);
    int both = 3;
    Call("RequestUserAuthorization", {&both});

    MonoClass* dialogClass = EngineClass("UserAuthorizationDialog");
    // mono_object_new allocates the object without running a constructor, so its fields start out
    // as zero. Start is then invoked by hand, in place of the engine's usual call.
    MonoObject* dialog = mono_object_new(mono_domain_get(), dialogClass);
    LogModeCapture log;
    MonoObject* exception = nullptr;
    mono_runtime_invoke(mono_class_get_method_from_name(dialogClass, "Start", 0), dialog, nullptr, &exception);
    // Mono does not throw into native code here; a managed exception arrives in this variable.
    EXPECT_EQ(exception, nullptr);

    EXPECT_EQ(GetUserAuthorizationManager().GetUserAuthorizationRequestMode(), 0) << "refused";
    EXPECT_FALSE(GetUserAuthorizationManager().HasUserAuthorization(1));
    // Loading the dialog's built-in texture comes first and may report that
    // the player does not ship it.
    ASSERT_FALSE(log.entries().empty());
    EXPECT_EQ(log.entries().back().message, "The screen is too small to ask for user authorization; the request is denied.");
    EXPECT_EQ(log.entries().back().mode, 0x4100);
    Rectf window;
    mono_field_get_value(dialog, mono_class_get_field_from_name(dialogClass, "windowRect"), &window);
    // The window is centred even though it is wider than the screen: (320 - 385) / 2 is -32.5,
    // expected as -32, and (480 - 155) / 2 is 162.5, expected as 163.
    EXPECT_EQ(window, Rectf(-32, 163, 385, 155));
    InstallScreenManager(nullptr);
}

TEST_F(ApplicationBindingTest, EngineMessagesReachTheRegisteredHandlerWithTheirTypes)
{
    RegisterRecorder(false);
    ASSERT_EQ(Run("LogEachLevel"), "");
    // Each recorded line holds the message type, a colon and the text. Type 3 is what a plain
    // kLogLog message gets, as the worker thread test below shows.
    EXPECT_EQ(Received(), "3:m\n2:m\n0:m\n");

    // The log drops whatever the handler's thread logs meanwhile, so the
    // handler's exception goes to the console itself.
    testing::internal::CaptureStdout();
    // The result is kept and checked only after the capture has ended; otherwise a failure report
    // would land in the captured text.
    const std::string result = Run("HandlersThatLogOrThrow");
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, "");
    EXPECT_NE(console.find("handler fails"), std::string::npos) << console;
    EXPECT_EQ(console.find("from the handler"), std::string::npos) << "a handler's own message is not printed";
}

TEST_F(ApplicationBindingTest, WorkerThreadMessagesReachOnlyAThreadedHandlerOnTheirThread)
{
    const auto logFromWorker = [] {
        // The join makes sure that the message has been fully handled before the test reads what
        // was received.
        std::thread worker([] { LogConsoleMessage("from a worker", 0, __FILE__, __LINE__, kLogLog); });
        worker.join();
    };
    // First with a handler that is not threaded: a message from another thread must not reach it.
    RegisterRecorder(false);
    logFromWorker();
    EXPECT_EQ(Received(), "");

    RegisterRecorder(true);
    logFromWorker();
    EXPECT_EQ(Received(), "3:from a worker\n");
    // A nonzero value shows that the handler recorded its thread. Being different from the main
    // thread, it shows that the call was made on the worker and not passed over.
    EXPECT_NE(StaticInt("handlerThread"), 0);
    EXPECT_NE(StaticInt("handlerThread"), StaticInt("mainThread"));
}

TEST_F(ApplicationBindingTest, AWorkerFindingEveryScriptingSlotTakenOnlyPrints)
{
    // The handler has to be a threaded one, because any other would miss a worker's message even
    // with slots free, and the test would prove nothing.
    RegisterRecorder(true);
    // Fetched on this thread because Mono keeps the current domain per thread, and the new threads
    // have none until they are attached.
    MonoDomain* domain = mono_domain_get();
    std::vector<std::thread> holders;
    std::atomic<int> attached{0};
    std::atomic<bool> release{false};
    for (int i = 0; i < 4; ++i)
        holders.emplace_back([&] {
            AttachScriptingThread(domain);
            // Counted only after attaching, so a count of 4 means that all four slots are held at
            // the same time.
            ++attached;
            while (!release)
                std::this_thread::yield();
            DetachScriptingThread();
        });
    // The worker must not start earlier, or it could still find a free slot.
    while (attached < 4)
        std::this_thread::yield();
    std::thread worker([] { LogConsoleMessage("no slot left", 0, __FILE__, __LINE__, kLogLog); });
    worker.join();
    // The holders spin until this is set, so it must come before the joins. Joining is required as
    // well, since destroying a joinable std::thread ends the program.
    release = true;
    for (std::thread& holder : holders)
        holder.join();
    EXPECT_EQ(Received(), "");
}

TEST_F(ApplicationBindingTest, ScreenshotFactorsAreClampedToZeroToSixteen)
{
    ASSERT_EQ(RunManagedCase(ScriptClass("PlayerStateCases"), "Screenshots"), "");
    // The request is still pending at this point, so the factor stored with it can be read back.
    EXPECT_TRUE(IsScreenshotRequested());
    EXPECT_EQ(GetRequestedScreenshotSizeFactor(), kMaxScreenshotSizeFactor);
    ASSERT_EQ(RunManagedCase(ScriptClass("PlayerStateCases"), "NegativeScreenshots"), "");
    EXPECT_EQ(GetRequestedScreenshotSizeFactor(), 0);
}

namespace
{
// Keeps the background flag in memory, so the test can see whether the script's change reached the
// player settings.
class BackgroundSetting final : public PlayerSettingsAccess
{
public:
    int GetDebugUnloadMode() const override { return 0; }
    bool GetRunInBackground() const override { return run; }
    void SetRunInBackground(bool value) override { run = value; }
    bool run = false;
};
} // namespace

TEST_F(ApplicationBindingTest, TurningOnRunInBackgroundResumesAPausedPlayer)
{
    Object* previous = GetGlobalManager(kBuildSettingsSlot);
    auto* settings = NewTestObject<BuildSettings>();
    SetGlobalManager(kBuildSettingsSlot, settings);
    BackgroundSetting setting;
    SetPlayerSettingsAccess(&setting);
    // The player is paused before the script runs, so the running state checked below can only
    // come from turning the setting on.
    SetPlayerPause(kPlayerPaused);

    EXPECT_EQ(RunManagedCase(ScriptClass("PlayerStateCases"), "RunInBackground"), "");
    EXPECT_TRUE(setting.run);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);

    // The setting is a local object, so access to it is withdrawn before it goes out of scope.
    SetPlayerSettingsAccess(nullptr);
    SetGlobalManager(kBuildSettingsSlot, previous);
    DestroyObjectLocked(settings);
}

// A data folder written by the data-folder tool with the main level and
// "intro", read through a persistent manager of the test's own while the
// preload thread loads.
class LevelLoadBindingTest : public ApplicationBindingTest
{
protected:
    void SetUp() override
    {
        ApplicationBindingTest::SetUp();
        // The current directory belongs to the whole process, so it is saved here and restored in
        // TearDown.
        m_Directory = GetCurrentDirectory();
        DataFolderContents contents;
        contents.levels = {"Scenes/Main.scn", "Scenes/intro.scn"};
        // A scripting manager made and destroyed for the file would take the
        // running one's class tables with it.
        contents.omittedManagerSlots = {kMonoManagerSlot};
        ASSERT_TRUE(WriteDataFolder(m_Folder.path(), contents));
        SetCurrentDirectory(m_Folder.path());
        // A manager is made only when none exists. Otherwise m_Persistent stays null, and the
        // delete in TearDown does nothing and leaves the existing manager alone.
        if (GetPersistentManager() == nullptr)
            m_Persistent = new PathNamePersistentManager(kCachedBlocks);
        m_PreviousSettings = GetGlobalManager(kBuildSettingsSlot);
        m_Settings = NewTestObject<BuildSettings>();
        // The same list went into the data folder, so index 0 is the main level and index 1 is the
        // intro in both places.
        m_Settings->SetLevels(contents.levels);
        m_Settings->FinishLoad(kDidLoadFromDisk);
        SetGlobalManager(kBuildSettingsSlot, m_Settings);
    }
    void TearDown() override
    {
        // The preload manager goes first, because its loading thread could otherwise still be
        // using the settings and the persistent manager removed below.
        ReleasePreloadManager();
        SetGlobalManager(kBuildSettingsSlot, m_PreviousSettings);
        DestroyObjectLocked(m_Settings);
        delete m_Persistent;
        SetCurrentDirectory(m_Directory);
        ApplicationBindingTest::TearDown();
    }

    static bool IsDone(MonoObject* loading)
    {
        MonoObject* done = nullptr;
        EXPECT_EQ(CallManagedStatic(ScriptClass("LevelLoadCases"), "IsDone", {loading}, &done), "");
        // A failed call leaves no result, which counts as not done.
        return done != nullptr && Unbox<MonoBoolean>(done) != 0;
    }

private:
    static constexpr int kCachedBlocks = 2;
    quorva::test::TemporaryDirectory m_Folder;
    std::string m_Directory;
    PersistentManager* m_Persistent = nullptr;
    Object* m_PreviousSettings = nullptr;
    BuildSettings* m_Settings = nullptr;
};

TEST_F(LevelLoadBindingTest, IntroLoadsOnThePreloadThread)
{
    MonoObject* loading = nullptr;
    ASSERT_EQ(CallManagedStatic(ScriptClass("LevelLoadCases"), "LoadIntro", {}, &loading), "");
    ASSERT_NE(loading, nullptr);
    // Blocks until the load has finished, so the checks below do not depend on the preload
    // thread's timing.
    GetPreloadManager().WaitForAllOperations();
    EXPECT_TRUE(IsDone(loading));
    EXPECT_EQ(GetLoadedLevelIndex(), 1);
}

TEST_F(LevelLoadBindingTest, ALoadThatMustCompleteIsDoneAfterTheNextPass)
{
    // Without a name the index selects the level. References are passed as the pointer itself,
    // while the value arguments below are passed by address.
    MonoString* noName = nullptr;
    int index = 0;
    MonoBoolean additive = 0;
    MonoBoolean mustCompleteNextFrame = 1;
    MonoObject* loading = Call("LoadLevelAsync", {noName, &index, &additive, &mustCompleteNextFrame});
    ASSERT_NE(loading, nullptr);
    // A single pass with no waiting: the flag requires the load to be complete when this returns.
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(IsDone(loading));
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
}
