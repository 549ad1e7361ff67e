#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/games/GameCenterStore.h"
#include "Frameworks/games/LocalPlayer.h"
#include "Frameworks/ui/Device.h"
#include "PlatformDependent/iPhonePlayer/GameCenterSupport.h"
#include "PlatformDependent/iPhonePlayer/PlayerGameCenterHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Mono/StaticTextField.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// Both friends of the local player are also listed as players, so their names can be found. The
// local player's own score, 5, ranks below the other one.
constexpr const char* kStore = R"({
  "localPlayer": {"playerID": "G:1", "alias": "Ann", "friends": ["G:2", "G:3"]},
  "players": [{"playerID": "G:2", "alias": "Bob"}, {"playerID": "G:3", "alias": "Cy"}],
  "scores": [{"category": "c", "value": 9, "playerID": "G:2", "formattedValue": "9 pts"},
             {"category": "c", "value": 5, "playerID": "G:1", "formattedValue": "5 pts"}],
  "leaderboards": [{"category": "c", "title": "Best of c", "maxRange": 100}]
})";

// The game centre backend over the player's glue and the stand-in service, on
// a virtual clock: the service completes on its threads, and the results that
// end a request reach the scripts one a frame.
class ManagedGameCenterGlueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The loop must be in place before any request, since Settle drains whichever loop is the
        // main one.
        m_PreviousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create(m_Clock));
        UseStore(kStore, "4.3");
        InstallPlayerGameCenterHooks();
        EXPECT_EQ(Run("Start"), "");
    }
    void TearDown() override
    {
        // Finishes what the test left running, then delivers queued results until a frame brings
        // nothing, so no callback fires in the next test. The hooks are removed only after that.
        Settle();
        while (Frame() != "")
        {
        }
        EXPECT_EQ(Run("Start"), "");
        UninstallPlayerGameCenterHooks();
        // One test removes this class name to simulate a device without the service; registering
        // it here restores it for every other test.
        foundation::registerClassName("GKLocalPlayer");
        // The fixture never writes this file, so the players of the finished test do not stay in
        // the shared store.
        games::GameCenterStore::setStorePath(m_Folder.file("none.json"));
        games::GameCenterStore::shared().reload();
        games::LocalPlayer::localPlayer().signOut();
        ForgetGameCenterSupport();
        ui::Device::setCurrent(ui::DeviceFacts::phone());
        foundation::RunLoop::setMain(m_PreviousLoop);
    }

    void UseStore(const std::string& json, const char* systemVersion)
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the reload below reads it.
        std::ofstream(m_Folder.file("games.json")) << json;
        games::GameCenterStore::setStorePath(m_Folder.file("games.json"));
        games::GameCenterStore::shared().reload();
        // The local player is one shared object, and a sign-in from before the new store must not
        // survive it.
        games::LocalPlayer::localPlayer().signOut();
        ui::DeviceFacts facts = ui::DeviceFacts::phone();
        facts.systemVersion = systemVersion;
        ui::Device::setCurrent(facts);
        ForgetGameCenterSupport();
    }
    static std::string Run(const char* step)
    {
        return RunManagedCase(GetTestMonoManager().FindClassInAssemblies("GameCenterGlueCases", ""), step);
    }
    // What the scripts' callbacks heard since the last look.
    static std::string Heard()
    {
        return TakeStaticText(GetTestMonoManager().FindClassInAssemblies("GameCenterGlueCases", ""), "Heard");
    }
    // Until the service's threads and the main loop have nothing left to do.
    static void Settle()
    {
        // Finished requests can post work to the main loop, and that work can start new requests.
        // The two therefore alternate until the loop has had nothing to run right after the
        // service was idle.
        do
            games::GameCenterStore::shared().waitUntilCompleted();
        while (foundation::RunLoop::main().runOnce());
    }
    // One player-loop pass's queued result, and what the callbacks heard.
    static std::string Frame()
    {
        DispatchOneGameCenterCallback();
        return Heard();
    }
    template <class Steps> static std::string Printed(Steps steps)
    {
        // Whatever should be captured must be printed before the steps return, so steps that wait
        // on the service call Settle themselves.
        testing::internal::CaptureStdout();
        steps();
        return testing::internal::GetCapturedStdout();
    }
    // Uses up the frame that delivers the sign-in, so the next Frame in a test belongs to that
    // test's own request.
    void SignIn()
    {
        EXPECT_EQ(Run("SignIn"), "");
        Settle();
        EXPECT_EQ(Frame(), "signed in True;");
    }

    quorva::test::TemporaryDirectory m_Folder;
    std::shared_ptr<foundation::VirtualClock> m_Clock = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<foundation::RunLoop> m_PreviousLoop;
};

TEST_F(ManagedGameCenterGlueTest, SignInArrivesOnAFrameAndFillsTheLocalPlayer)
{
    EXPECT_EQ(Run("SignIn"), "");
    Settle();
    EXPECT_EQ(Heard(), "") << "not before the frame";
    EXPECT_EQ(Frame(), "signed in True;");
    EXPECT_EQ(Run("CheckSignedIn"), "");
}

TEST_F(ManagedGameCenterGlueTest, FailedOrUnsupportedSignInsCallBackFalse)
{
    // A store without a local player makes the sign-in fail, but only once the service has
    // answered, so the result still waits for a frame.
    UseStore("{}", "4.3");
    const std::string failed = Printed([] {
        EXPECT_EQ(Run("SignIn"), "");
        Settle();
    });
    EXPECT_EQ(failed, "Failed to authenticate local user Nobody is signed in to Game Center.\n");
    EXPECT_EQ(Frame(), "signed in False;");

    // The full store is back, so only the missing class can cause the second failure. This answer
    // comes during the request itself, without Settle or Frame.
    UseStore(kStore, "4.3");
    foundation::removeClassName("GKLocalPlayer");
    const std::string unsupported = Printed([] { EXPECT_EQ(Run("SignIn"), ""); });
    EXPECT_EQ(unsupported, "Warning, GameCenter is not supported on this device\n");
    EXPECT_EQ(Heard(), "signed in False;");
}

TEST_F(ManagedGameCenterGlueTest, FriendsNeedASignInThenArriveWhole)
{
    EXPECT_EQ(Printed([] { EXPECT_EQ(Run("LoadFriends"), ""); }), "Must authenticate first\n");
    EXPECT_EQ(Heard(), "friends False;") << "at once";

    SignIn();
    EXPECT_EQ(Run("LoadFriends"), "");
    Settle();
    EXPECT_EQ(Frame(), "friends True;");
    EXPECT_EQ(Run("CheckFriends"), "");
}

TEST_F(ManagedGameCenterGlueTest, EachEndingResultTakesItsOwnFrameAndFillsADroppedBoard)
{
    SignIn();
    EXPECT_EQ(Run("ReportAndLoadABoard"), "");
    Settle();
    EXPECT_EQ(Frame(), "reported True;");
    EXPECT_EQ(Frame(), "board True;");
    // An empty third frame shows that the two requests queued exactly two results.
    EXPECT_EQ(Frame(), "");
    EXPECT_EQ(Run("CheckBoard"), "");
}

TEST_F(ManagedGameCenterGlueTest, ACallbackThatThrowsIsLoggedAndTheQueueGoesOn)
{
    LogCapture log;
    EXPECT_EQ(Run("SignInWithACallbackThatThrows"), "");
    Settle();
    EXPECT_EQ(Frame(), "");
    bool logged = false;
    for (const std::string& message : log.Messages())
        logged = logged || message.find("the script's own fault") != std::string::npos;
    EXPECT_TRUE(logged) << "the glue's call logs the script's exception";

    // No second sign-in is needed: the exception stopped the callback, not the sign-in it was
    // reporting.
    EXPECT_EQ(Run("LoadFriends"), "");
    Settle();
    EXPECT_EQ(Frame(), "friends True;");
}
} // namespace
