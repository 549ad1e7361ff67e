/*
 * Runs the Game Center glue from sign-in through scores, leaderboards, achievements, friends and
 * platform screens, and compares what it prints and what the scripts hear. A test writes a JSON
 * store, picks a system version, makes a request and then settles the service's threads and the
 * main loop. Answers reach the scripts in two ways: some calls are made directly and show up in
 * Calls(), others wait in a queue that Frame() empties one at a time. The store, the device, the
 * main loop and the registered classes are shared by the process, so the fixture replaces them
 * before a test and resets them after it.
 */
#include "PlatformDependent/iPhonePlayer/GameCenterImpl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <utility>
#include <string>

#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/games/GameCenterStore.h"
#include "Frameworks/games/LocalPlayer.h"
#include "Frameworks/ui/Bitmap.h"
#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/ViewController.h"
#include "PlatformDependent/iPhonePlayer/GameCenterSupport.h"
#include "PlatformDependent/iPhonePlayer/GcLeaderboardImpl.h"
#include "PlatformDependent/iPhonePlayer/PlayerGameCenterHooks.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/AppShellHooks.h"
#include "Runtime/Misc/GameCenterHooks.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Utilities/File.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/support/ScopedObjectSweep.h"
#include "tests/support/TemporaryDirectory.h"

namespace
{
// G:2 leads with 9 and the local player G:1 follows with 5, so the best score and the local score
// are different records with ranks 1 and 2. The photo names the file that SetUp writes into the
// same folder as the store.
constexpr const char* kStore = R"({
  "localPlayer": {"playerID": "G:1", "alias": "Ann", "underage": true, "photo": "ann.png"},
  "scores": [{"category": "c", "value": 9, "playerID": "G:2", "formattedValue": "9 pts"},
             {"category": "c", "value": 5, "playerID": "G:1", "formattedValue": "5 pts"}],
  "leaderboards": [{"category": "c", "title": "Best of c", "maxRange": 100}]
})";

// The glue against the stand-in service and the stand-in managed classes, on a
// virtual clock: completions on the service's threads, textures on the main
// loop, queued callbacks one a frame.
class GameCenterTest : public MonoBehaviourTest
{
protected:
    void SetUp() override
    {
        // The scripts' bundle, as the test runtime's start-up set it: other tests of this program change it.
        SetHostFolderQueries(&MonoTestBundlePath, nullptr);
        MonoBehaviourTest::SetUp();
        // The loop being replaced is kept so that TearDown can put it back.
        previousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create(clock));
        // Six pixels as 3 by 2, a size that cannot be mistaken for the 76 by 76 placeholder.
        ASSERT_TRUE(ui::Bitmap({3, 2, std::vector<std::uint32_t>(6, 0xFF0000FF)}).writePng(folder.file("ann.png")));
        UseStore(kStore, "5.1");
    }
    // Outstanding work is finished first, while the store and the loop it needs are still in
    // place, and the queue is emptied so that no callback leaks into the next test. Only then are
    // the shared pieces reset. The class name is registered again in case a test removed it and
    // stopped early.
    void TearDown() override
    {
        Settle();
        while (Frame() != "")
        {
        }
        foundation::registerClassName("GKLocalPlayer");
        games::GameCenterStore::setStorePath(folder.file("none.json"));
        games::GameCenterStore::shared().reload();
        games::LocalPlayer::localPlayer().signOut();
        ForgetGameCenterSupport();
        ui::Device::setCurrent(ui::DeviceFacts::phone());
        foundation::RunLoop::setMain(previousLoop);
        MonoBehaviourTest::TearDown();
    }

    // Starts over with another store and system version. The temporary stream closes at the end of
    // its statement, so the file is complete before reload() reads it. Signing out makes the next
    // Authenticate a first one, and the remembered support answer is dropped last because it
    // depends on the version just set.
    void UseStore(const std::string& json, const char* systemVersion)
    {
        std::ofstream(folder.file("games.json")) << json;
        games::GameCenterStore::setStorePath(folder.file("games.json"));
        games::GameCenterStore::shared().reload();
        games::LocalPlayer::localPlayer().signOut();
        ui::DeviceFacts facts = ui::DeviceFacts::phone();
        facts.systemVersion = systemVersion;
        ui::Device::setCurrent(facts);
        ForgetGameCenterSupport();
    }
    // Until the service's threads and the main loop have nothing left to do.
    void Settle()
    {
        // A completion on a service thread can post work to the main loop, and that work can start
        // another request. So the threads are waited for again after each piece of loop work,
        // until the loop has nothing to run.
        do
            games::GameCenterStore::shared().waitUntilCompleted();
        while (foundation::RunLoop::main().runOnce());
    }
    // One frame's queued callback, and whatever else the scripts heard.
    static std::string Frame()
    {
        // Reading Calls() also empties the record. A direct call that was not read beforehand
        // would appear in front of this frame's callback.
        DispatchOneGameCenterCallback();
        return Calls();
    }
    // What the glue printed while run ran.
    template <class Run> static std::string Printed(Run run)
    {
        // Requests print from their completions, so callers that check such output put Settle()
        // inside run as well; otherwise the text would come after the capture has ended.
        testing::internal::CaptureStdout();
        run();
        return testing::internal::GetCapturedStdout();
    }

    // The players' photos and placeholders the glue made for the scripts.
    ScopedObjectSweep pictures{Texture2D::kClassID};
    quorva::test::TemporaryDirectory folder;
    std::shared_ptr<foundation::VirtualClock> clock = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<foundation::RunLoop> previousLoop;
};

TEST_F(GameCenterTest, SigningInTakesThePhotoOnNewSystemsAndThePlaceholderOnOld)
{
    struct Case
    {
        const char* version;
        const char* printed;
        int width;
        int height;
    };
    // The system version selects both the message and the picture: 5.1 takes the 3 by 2 photo, 4.3
    // takes the placeholder without trying the photo.
    for (const Case& c : {Case{"5.1", "User authenticated (>iOS5)\nUsing cached image\n", 3, 2},
                          Case{"4.3", "User authenticated\n", 76, 76}})
    {
        UseStore(kStore, c.version);
        const std::string printed = Printed([this] {
            GameCenterImpl::Authenticate();
            Settle();
        });
        // The image decoder may add lines of its own after these.
        EXPECT_TRUE(printed.starts_with(c.printed)) << printed;
        EXPECT_EQ(Calls(), "") << "signalled through the queue, not at once";
        EXPECT_EQ(Frame(), "AuthenticateCallbackWrapper 1;") << c.version;
        EXPECT_TRUE(GameCenterImpl::GetAuthenticated());
        EXPECT_TRUE(GameCenterImpl::GetUnderage());
        EXPECT_EQ(GameCenterImpl::GetUserName(), "Ann");
        EXPECT_EQ(GameCenterImpl::GetUserID(), "G:1");
        Texture2D* image = GameCenterImpl::GetUserImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetDataWidth(), c.width) << c.version;
        EXPECT_EQ(image->GetDataHeight(), c.height) << c.version;

        // The player is signed in by now, so the callback is made directly, and neither Settle()
        // nor Frame() is needed.
        GameCenterImpl::Authenticate();
        EXPECT_EQ(Calls(), "AuthenticateCallbackWrapper 1;") << "a second time answers at once";
    }
}

TEST_F(GameCenterTest, FailuresToSignInOrToGetThePhotoAreSaidAndSignalled)
{
    // A player without a photo: the sign-in itself still succeeds and signals 1, and only the
    // picture falls back to the placeholder.
    UseStore(R"({"localPlayer": {"playerID": "G:1"}})", "5.1");
    std::string printed = Printed([this] {
        GameCenterImpl::Authenticate();
        Settle();
    });
    EXPECT_EQ(printed, "User authenticated (>iOS5)\nFailed to download image: The player has no photo.\n"
                       "The user probably does not have a profile photo set up\n");
    EXPECT_EQ(Frame(), "AuthenticateCallbackWrapper 1;");
    EXPECT_EQ(GameCenterImpl::GetUserImage()->GetDataWidth(), 76) << "the placeholder";

    // An empty store has no local player, so authentication itself fails and the queued callback
    // carries 0.
    UseStore("{}", "5.1");
    printed = Printed([this] {
        GameCenterImpl::Authenticate();
        Settle();
    });
    EXPECT_EQ(printed, "Failed to authenticate local user Nobody is signed in to Game Center.\n");
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Frame(), "AuthenticateCallbackWrapper 0;");
    EXPECT_FALSE(GameCenterImpl::GetAuthenticated());
    EXPECT_EQ(GameCenterImpl::GetUserName(), "");
}

TEST_F(GameCenterTest, WithoutTheServiceOrOnOldSystemsNothingIsSupported)
{
    struct Case
    {
        const char* name;
        bool classPresent;
        const char* version;
    };
    // Either condition is enough to refuse support: a missing class on a recent system, or a
    // system at 4.0 with the class present.
    for (const Case& c : {Case{"class removed", false, "5.1"}, Case{"system 4.0", true, "4.0"}})
    {
        UseStore(kStore, c.version);
        if (!c.classPresent)
            foundation::removeClassName("GKLocalPlayer");
        // Two attempts give one warning but two callbacks, because the support answer is
        // remembered after the first check. UseStore forgets it, which is why the warning is
        // printed again for the second case. The refusals are direct calls, so nothing is settled.
        const std::string printed = Printed([] {
            GameCenterImpl::Authenticate();
            GameCenterImpl::Authenticate();
        });
        EXPECT_EQ(printed, "Warning, GameCenter is not supported on this device\n") << c.name;
        EXPECT_EQ(Calls(), "AuthenticateCallbackWrapper 0;AuthenticateCallbackWrapper 0;") << c.name;
        EXPECT_FALSE(GameCenterImpl::GetAuthenticated()) << c.name;
        EXPECT_EQ(GameCenterImpl::GetUserID(), "") << c.name;
        // Registered again so that the second case fails on its version alone.
        foundation::registerClassName("GKLocalPlayer");
    }
}

TEST_F(GameCenterTest, QueuedCallbacksArriveOneAFrameOldestFirst)
{
    // A callback can be queued with a number or without one, and the text the scripts hear differs
    // accordingly: "ScoreCallbackWrapper 1;" against "TriggerUsersCallbackWrapper;".
    QueueGameCenterCallback("ScoreCallbackWrapper", 1);
    QueueGameCenterCallback("TriggerUsersCallbackWrapper");
    EXPECT_EQ(Frame(), "ScoreCallbackWrapper 1;");
    EXPECT_EQ(Frame(), "TriggerUsersCallbackWrapper;");
    EXPECT_EQ(Frame(), "");
}

TEST_F(GameCenterTest, ScoresAreReportedAndTheBestIsLoadedForTheScripts)
{
    GameCenterImpl::ReportScore(7, "c");
    Settle();
    EXPECT_EQ(Frame(), "ScoreCallbackWrapper 0;") << "nobody signed in yet";

    GameCenterImpl::Authenticate();
    Settle();
    EXPECT_EQ(Frame(), "AuthenticateCallbackWrapper 1;");
    GameCenterImpl::ReportScore(7, "c");
    Settle();
    EXPECT_EQ(Frame(), "ScoreCallbackWrapper 1;");

    const std::string printed = Printed([this] {
        GameCenterImpl::LoadScores("c");
        Settle();
    });
    // One score is delivered, the best of the category: the 9 of G:2, above the 7 just reported.
    // In the call below, the parts are category, value, formatted text, player and rank.
    EXPECT_EQ(printed, "Nr 0: G:2 - 9 pts - c\n");
    EXPECT_EQ(Calls(), "ScoreLoaderCallbackWrapper [c/9/9 pts/G:2/1];") << "at once, from the service's thread";
}

TEST_F(GameCenterTest, ALeaderboardFillsItsOwnerThenSignalsThroughTheQueue)
{
    GameCenterImpl::Authenticate();
    Settle();
    Frame();
    MonoClass* klass = GetTestMonoManager().FindClassInAssemblies("GcLeaderboard", "MirunEngine.SocialPlatforms.GameCenter");
    ASSERT_NE(klass, nullptr);
    // The managed object whose setters the loads below call; the record itself only keeps the
    // loading state and the link to it.
    MonoObject* owner = mono_object_new(mono_domain_get(), klass);
    GcLeaderboard* record = GcLeaderboardImpl::CreateLeaderboard();
    GcLeaderboardImpl::SetOwner(*record, owner);
    GcLeaderboardImpl::LoadScores(*record, "c", 1, 10, 0, 2);
    Settle();
    EXPECT_FALSE(GcLeaderboardImpl::Loading(*record));
    // The owner is filled by direct calls before the queued callback tells the scripts that the
    // board is ready. The local score is G:1's 5 with rank 2, its place among the loaded scores.
    EXPECT_EQ(Calls(), "SetScores [c/9/9 pts/G:2/1 c/5/5 pts/G:1/2];SetLocalScore c/5/5 pts/G:1/2;SetMaxRange 100;"
                       "SetTitle Best of c;");
    EXPECT_EQ(Frame(), "LeaderboardCallbackWrapper 1;");

    // Another player's board has no score of the local player; a released owner hears nothing.
    GcLeaderboard* others = GcLeaderboardImpl::CreateLeaderboardForPlayers({"G:2"});
    GcLeaderboardImpl::SetOwner(*others, owner);
    const std::string printed = Printed([&] {
        GcLeaderboardImpl::LoadScores(*others, "c", 1, 10, 0, 2);
        Settle();
    });
    EXPECT_EQ(printed, "No local player score found\n");
    EXPECT_EQ(Calls(), "SetScores [c/9/9 pts/G:2/1];SetMaxRange 100;SetTitle Best of c;");
    EXPECT_EQ(Frame(), "LeaderboardCallbackWrapper 1;");
    // Clear detaches the owner but keeps the record usable: the next load calls no setter and
    // still signals success through the queue.
    GcLeaderboardImpl::Clear(*others);
    GcLeaderboardImpl::LoadScores(*others, "c", 1, 10, 0, 2);
    Settle();
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Frame(), "LeaderboardCallbackWrapper 1;");
    // Each record made by a Create call is handed back once with Dispose.
    GcLeaderboardImpl::Dispose(others);
    GcLeaderboardImpl::Dispose(record);
}

// What the engine's game-centre bindings reach in the player.
TEST_F(GameCenterTest, TheEnginesHooksReachTheGlue)
{
    InstallPlayerGameCenterHooks();
    GameCenterHooks& hooks = InstalledHooks<GameCenterHooks>::Get();
    UseStore(kStore, "4.0");
    // Asking twice warns once, as the first answer is remembered.
    EXPECT_EQ(Printed([&] {
                  EXPECT_FALSE(hooks.IsSupported());
                  EXPECT_FALSE(hooks.IsSupported());
              }),
              "Warning, GameCenter is not supported on this device\n");

    // The same installed hooks now answer differently, because UseStore dropped the remembered
    // refusal along with the old system version.
    UseStore(kStore, "5.1");
    EXPECT_TRUE(hooks.IsSupported());
    hooks.Authenticate();
    Settle();
    Frame();
    EXPECT_EQ(hooks.GetUserName(), "Ann");
    MonoClass* klass =
        GetTestMonoManager().FindClassInAssemblies("GcLeaderboard", "MirunEngine.SocialPlatforms.GameCenter");
    ASSERT_NE(klass, nullptr);
    MonoObject* owner = mono_object_new(mono_domain_get(), klass);
    const std::vector<std::string> players {"G:2"};
    // Combines what the test above did in two steps: the record is limited to the given players
    // and gets its owner at once. It comes back as an untyped pointer that is only passed to the
    // other hooks.
    void* record = hooks.CreateLeaderboard(owner, &players);
    // The captured text is discarded; the setters and the callback are what count here.
    Printed([&] {
        hooks.LoadLeaderboardScores(record, "c", 1, 10, 0, 2);
        Settle();
    });
    EXPECT_FALSE(hooks.GetLeaderboardLoading(record));
    EXPECT_EQ(Calls(), "SetScores [c/9/9 pts/G:2/1];SetMaxRange 100;SetTitle Best of c;");
    EXPECT_EQ(Frame(), "LeaderboardCallbackWrapper 1;");
    // The record is released while the hooks that made it are still installed.
    hooks.DisposeLeaderboard(record);
    UninstallPlayerGameCenterHooks();
}

TEST_F(GameCenterTest, AFailedLeaderboardLoadSaysWhyAndSignalsFailure)
{
    // The "failures" entry makes the named request fail with the given description, which the glue
    // repeats in its message.
    UseStore(R"({"localPlayer": {"playerID": "G:1"},
                 "failures": {"loadScores": {"description": "offline", "code": 3}}})",
             "4.3");
    GameCenterImpl::Authenticate();
    Settle();
    Frame();
    // No owner is set, and the load still reports its outcome: the queued callback does not depend
    // on one.
    GcLeaderboard* record = GcLeaderboardImpl::CreateLeaderboard();
    const std::string printed = Printed([&] {
        GcLeaderboardImpl::LoadScores(*record, "c", 1, 10, 0, 2);
        Settle();
    });
    EXPECT_EQ(printed, "Failed to load scores offline\n");
    EXPECT_EQ(Frame(), "LeaderboardCallbackWrapper 0;");
    GcLeaderboardImpl::Dispose(record);
}
} // namespace

namespace
{
// The two achievements differ where the tests need it: a is half done and has a picture, b is
// complete, hidden and has neither a picture nor description texts.
constexpr const char* kAchievementsStore = R"({
  "localPlayer": {"playerID": "G:1"},
  "achievements": [{"identifier": "a", "percentComplete": 50}, {"identifier": "b", "percentComplete": 100}],
  "achievementDescriptions": [
    {"identifier": "a", "title": "Half", "achievedDescription": "done", "unachievedDescription": "not yet",
     "maximumPoints": 10, "image": "ann.png"},
    {"identifier": "b", "title": "Whole", "hidden": true, "maximumPoints": 20}]
})";

// Signed in on a store with two achievements, a with a picture.
class GameCenterAchievementsTest : public GameCenterTest
{
protected:
    // Version 4.3 takes the placeholder at sign-in, so no photo is downloaded and no decoder
    // output can mix with what a test compares. The sign-in callback is consumed here, leaving the
    // queue to the test's own requests.
    void SignIn(const char* store)
    {
        UseStore(store, "4.3");
        GameCenterImpl::Authenticate();
        Settle();
        EXPECT_EQ(Frame(), "AuthenticateCallbackWrapper 1;");
    }
    // What the glue printed while run ran and then settled.
    std::string Run(const std::function<void()>& run)
    {
        return Printed([&] {
            run();
            Settle();
        });
    }
};

TEST_F(GameCenterAchievementsTest, LoadedAchievementsBecomeTheCacheAndReachTheScripts)
{
    SignIn(kAchievementsStore);
    EXPECT_EQ(Run(&GameCenterImpl::LoadAchievements),
              "Achievements loaded 2\nNr 0: a - 50 - not completed\nNr 1: b - 100 - completed\n");
    // Made directly, not through the queue. The third part of each entry is completion: 0 for a at
    // 50, 1 for b at 100.
    EXPECT_EQ(Calls(), "AchievementCallbackWrapper [a/50/0/0 b/100/1/0];");
    // 50 is no more than the cached 50, so nothing is sent. The missing "Adding to cache" lines
    // show that the report did not have to load the achievements again.
    EXPECT_EQ(Run([] { GameCenterImpl::ReportProgress("a", 50); }),
              "Looking for a, cache count is 2\nAlready reported a\n")
        << "the load filled the cache";

    UseStore(R"({"localPlayer": {"playerID": "G:1"}, "failures": {"loadAchievements": {"description": "offline"}}})",
             "4.3");
    GameCenterImpl::Authenticate();
    Settle();
    Frame();
    // A failed load still answers the scripts, with an empty list, so they are not left waiting.
    EXPECT_EQ(Run(&GameCenterImpl::LoadAchievements), "Failed to load achievements offline\n");
    EXPECT_EQ(Calls(), "AchievementCallbackWrapper [];");
}

TEST_F(GameCenterAchievementsTest, ProgressIsSentOnlyWhereItIsNew)
{
    SignIn(kAchievementsStore);
    // The first report after sign-in finds no cache and loads it from the service, which explains
    // the two "Adding" lines. Only then is 60 compared with the cached 50 and sent.
    EXPECT_EQ(Run([] { GameCenterImpl::ReportProgress("a", 60); }),
              "Adding to cache a - 50.000000\nAdding to cache b - 100.000000\nLooking for a, cache count is 2\n"
              "Reporting achievement a, with 60.000000\n");
    EXPECT_EQ(Frame(), "ProgressCallbackWrapper 1;");

    struct Case
    {
        const char* identifier;
        double percent;
        const char* printed;
        const char* frame;
    };
    // The rows depend on their order, since each accepted report changes the cache. After the 60
    // sent above, 60 and 55 are refused with 0 while 70 goes through. c is unknown at first, so
    // the count is still 2 when it is looked for; sending it adds an entry, and the repeated 10
    // meets a count of 3 and is refused.
    const Case cases[] = {
        {"a", 60, "Looking for a, cache count is 2\nAlready reported a\n", "ProgressCallbackWrapper 0;"},
        {"a", 55, "Looking for a, cache count is 2\nAlready reported a\n", "ProgressCallbackWrapper 0;"},
        {"b", 100, "Looking for b, cache count is 2\nAlready reported b\n", "ProgressCallbackWrapper 0;"},
        {"a", 70, "Looking for a, cache count is 2\nReporting achievement a, with 70.000000\n",
         "ProgressCallbackWrapper 1;"},
        {"c", 10, "Looking for c, cache count is 2\nReporting achievement c, with 10.000000\n",
         "ProgressCallbackWrapper 1;"},
        {"c", 10, "Looking for c, cache count is 3\nAlready reported c\n", "ProgressCallbackWrapper 0;"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Run([&] { GameCenterImpl::ReportProgress(c.identifier, c.percent); }), c.printed) << c.identifier;
        EXPECT_EQ(Frame(), c.frame) << c.identifier << " " << c.percent;
    }

    EXPECT_EQ(Run(&GameCenterImpl::ResetAllAchievements), "");
    EXPECT_EQ(Frame(), "TriggerResetAchievementCallback 1;");
    EXPECT_EQ(Run([] { GameCenterImpl::ReportProgress("c", 10); }),
              "Looking for c, cache count is 3\nAlready reported c\n")
        << "a reset keeps the cache";
    // Takes the refused report's callback off the queue.
    Frame();
}

TEST_F(GameCenterAchievementsTest, AFailingCacheLoadSendsNothing)
{
    SignIn(R"({"localPlayer": {"playerID": "G:1"}, "failures": {"loadAchievements": {"description": "offline"}}})");
    // Without a cache there is nothing to compare with, so the report ends before the lookup.
    // Unlike an already reported value, it queues no callback.
    EXPECT_EQ(Run([] { GameCenterImpl::ReportProgress("a", 60); }), "Failed to populate achievement cache\n");
    EXPECT_EQ(Frame(), "");
}

TEST_F(GameCenterAchievementsTest, DescriptionsArriveWithTheirPicturesThenTheTrigger)
{
    SignIn(kAchievementsStore);
    // The image decoder may add lines of its own.
    EXPECT_TRUE(Run(&GameCenterImpl::LoadAchievementDescriptions).starts_with("Failed to load achievement image nr 1\n"));
    // The scripts first get the count, then each description with its index and no image, and the
    // pictures follow separately by index. Only a has one, so there is a single image call for
    // index 0 and the failure message names number 1. For b the achieved and unachieved texts are
    // empty, hidden is 1 and the points are 20.
    EXPECT_EQ(Calls(), "ClearAchievementDescriptions 2;"
                       "SetAchievementDescription a/Half/no image/done/not yet/0/10 0;"
                       "SetAchievementDescription b/Whole/no image///1/20 1;"
                       "SetAchievementDescriptionImage 0;");
    // The trigger comes after the pictures, so scripts that wait for it find them in place.
    EXPECT_EQ(Frame(), "TriggerAchievementDescriptionCallback;");
    EXPECT_EQ(Frame(), "");

    // An empty result counts as success: the old descriptions are cleared with a count of 0 and
    // the trigger still follows.
    SignIn(R"({"localPlayer": {"playerID": "G:1"}})");
    EXPECT_EQ(Run(&GameCenterImpl::LoadAchievementDescriptions),
              "Achievement description loading was successful but none were returned\n");
    EXPECT_EQ(Calls(), "ClearAchievementDescriptions 0;");
    EXPECT_EQ(Frame(), "TriggerAchievementDescriptionCallback;");

    SignIn(R"({"localPlayer": {"playerID": "G:1"},
               "failures": {"loadAchievementDescriptions": {"description": "offline"}}})");
    EXPECT_EQ(Run(&GameCenterImpl::LoadAchievementDescriptions), "Failed to load achievement descriptions offline\n");
    // On failure the clearing goes through the queue too, ahead of the trigger, so the scripts
    // need two frames instead of a direct call and one frame.
    EXPECT_EQ(Frame(), "ClearAchievementDescriptions 0;");
    EXPECT_EQ(Frame(), "TriggerAchievementDescriptionCallback;") << "over two frames";
}
} // namespace

namespace
{
// Both friends are known players, but only Bob has a photo, so one load covers a picture that
// arrives and one that does not.
constexpr const char* kFriendsStore = R"({
  "localPlayer": {"playerID": "G:1", "alias": "Ann", "friends": ["G:2", "G:3"]},
  "players": [{"playerID": "G:2", "alias": "Bob", "photo": "ann.png"}, {"playerID": "G:3", "alias": "Cy"}]
})";

using GameCenterUsersTest = GameCenterAchievementsTest;

TEST_F(GameCenterUsersTest, FriendsNeedASignedInPlayer)
{
    EXPECT_EQ(Printed(&GameCenterImpl::LoadFriends), "Must authenticate first\n");
    EXPECT_EQ(Calls(), "TriggerFriendsCallbackWrapper 0;") << "at once";
}

TEST_F(GameCenterUsersTest, FriendsArriveWithTheirPhotosThenTheTrigger)
{
    SignIn(kFriendsStore);
    // Only the device facts change. Calling UseStore for this would sign the player out, and
    // LoadFriends would refuse.
    ui::DeviceFacts facts = ui::DeviceFacts::phone();
    facts.systemVersion = "5.1";
    ui::Device::setCurrent(facts);
    const std::string printed = Run(&GameCenterImpl::LoadFriends);
    EXPECT_NE(printed.find("Using cached image\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("The user probably does not have a profile photo set up\n"), std::string::npos) << printed;
    // Friends are announced without images first, then each image is set by index. Cy has no photo
    // and still gets an image call, so the loading of a friend's picture ends the same way in both
    // cases.
    EXPECT_EQ(Calls(), "ClearFriends 2;SetFriends Bob/G:2/1/no image 0;SetFriends Cy/G:3/1/no image 1;"
                       "SetFriendImage 0;SetFriendImage 1;");
    // One trigger for the whole list, sent after the last picture.
    EXPECT_EQ(Frame(), "TriggerFriendsCallbackWrapper 1;");
    EXPECT_EQ(Frame(), "");
}

TEST_F(GameCenterUsersTest, OnOldSystemsUsersGetPlaceholdersAndTheTriggerAtOnce)
{
    SignIn(kFriendsStore);
    // G:9 is not in the store. The count passed to ClearUsers is the number of players found, 1,
    // not the 2 asked for, and the user already carries an image when set.
    EXPECT_EQ(Run([] { GameCenterImpl::LoadUsers({"G:3", "G:9"}); }), "");
    EXPECT_EQ(Calls(), "ClearUsers 1;SetUser Cy/G:3/0/image 0;");
    EXPECT_EQ(Frame(), "TriggerUsersCallbackWrapper;");

    EXPECT_EQ(Run([] { GameCenterImpl::LoadUsers({}); }), "");
    EXPECT_EQ(Frame(), "TriggerUsersCallbackWrapper;") << "no identifiers";
    // This trigger has no success number, so the scripts hear the same thing for an empty request
    // and for a failed one; only the printed line differs.
    EXPECT_EQ(Run([] { GameCenterImpl::LoadUsers({"G:9"}); }), "Error while loading user list\n");
    EXPECT_EQ(Frame(), "TriggerUsersCallbackWrapper;") << "nobody found";
}
} // namespace

namespace
{
// The engine's main view controller, as the app shell hands it out.
class MainControllerShell final : public AppShellHooks
{
public:
    // The pointer is untyped, so it must be the address of the ui::ViewController itself. The
    // shell keeps ownership and has to outlive its installation.
    void* GetMainViewController() override { return &controller; }
    ui::ViewController controller;
};

// Looks at the direct subviews only and returns null when none is a button titled "Done". The view
// still owns the result.
ui::Button* DoneButton(ui::View& view)
{
    for (const std::shared_ptr<ui::View>& subview : view.subviews())
        if (auto* button = dynamic_cast<ui::Button*>(subview.get()); button && button->title() == "Done")
            return button;
    return nullptr;
}

TEST_F(GameCenterTest, ThePlatformScreensShowOverTheEngineUntilDone)
{
    MainControllerShell shell;
    // The shell lives on this test's stack, so it is uninstalled at the end, before it goes out of
    // scope.
    InstalledHooks<AppShellHooks>::Install(&shell);
    GameCenterImpl::Authenticate();
    Settle();
    Frame();
    for (const auto& [show, name] : {std::pair{&GameCenterImpl::ShowAchievementsUI, "GKAchievementViewController"},
                                     std::pair{&GameCenterImpl::ShowLeaderboardUI, "GKLeaderboardViewController"}})
    {
        show();
        // Holding the controller keeps its view and button alive while the button's own action
        // dismisses it.
        const std::shared_ptr<ui::ViewController> shown = shell.controller.presentedViewController();
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_EQ(shown->className(), name);
        ui::Button* done = DoneButton(*shown->view());
        ASSERT_NE(done, nullptr) << name;
        // The tap dismisses the screen within this call; the check below comes before anything is
        // settled.
        done->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        EXPECT_EQ(shell.controller.presentedViewController(), nullptr) << name;
        Settle();
    }
    InstalledHooks<AppShellHooks>::Install(nullptr);
}
} // namespace

namespace
{
// Counts matches that do not overlap by continuing behind each one. A part of no length would keep
// the search in place, so it must not be empty. Matches inside longer names count too, which is
// why callers pass enough of the call's text to be unambiguous.
std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST_F(GameCenterAchievementsTest, ManyRequestsCompletingAtOnceAreEachSignalledOnce)
{
    SignIn(kAchievementsStore);
    // Completions now run side by side, so the queue, the achievement cache and the script calls
    // are used from several threads at once.
    games::GameCenterStore::shared().setConcurrentCompletions(true);
    constexpr int kRounds = 250;
    for (int i = 0; i < kRounds; ++i)
    {
        GameCenterImpl::ReportScore(i, "c");
        // The identifiers run from "x0" to "x249", none of them in the store, so each report is
        // new and has to be sent.
        GameCenterImpl::ReportProgress("x" + std::to_string(i), 50);
        GameCenterImpl::ResetAllAchievements();
        GameCenterImpl::LoadScores("c");
        GameCenterImpl::LoadAchievements();
    }
    Run([] {});
    // Score and achievement lists arrive as direct calls and are read here. The other three
    // requests use the queue, so about 750 frames follow, one callback in each.
    std::string calls = Calls();
    for (std::string frame = Frame(); !frame.empty(); frame = Frame())
        calls += frame;
    // The store is shared, so the setting is switched back for later tests.
    games::GameCenterStore::shared().setConcurrentCompletions(false);

    EXPECT_EQ(Occurrences(calls, "ScoreCallbackWrapper 1;"), static_cast<std::size_t>(kRounds));
    EXPECT_EQ(Occurrences(calls, "TriggerResetAchievementCallback 1;"), static_cast<std::size_t>(kRounds));
    // Matched only up to the bracket, because the contents of a list depend on which reports had
    // landed by then.
    EXPECT_EQ(Occurrences(calls, "ScoreLoaderCallbackWrapper ["), static_cast<std::size_t>(kRounds));
    EXPECT_EQ(Occurrences(calls, "AchievementCallbackWrapper ["), static_cast<std::size_t>(kRounds));
    // Without a number this counts both outcomes; the next line then rules out refusals, so the
    // 250 were accepted.
    EXPECT_EQ(Occurrences(calls, "ProgressCallbackWrapper"), static_cast<std::size_t>(kRounds));
    EXPECT_EQ(Occurrences(calls, "ProgressCallbackWrapper 0;"), 0u) << "every identifier was new";
}
} // namespace

namespace
{
TEST_F(GameCenterAchievementsTest, NewAchievementsTakeTheBannerFlagFromSystemFive)
{
    for (const auto& [version, banner] : {std::pair{"5.1", true}, std::pair{"4.3", false}})
    {
        // Signing in sets version 4.3, so the version under test is applied afterwards. The new
        // sign-in must also leave no cached z behind, or the second round's 10 would be refused as
        // already reported.
        SignIn(kAchievementsStore);
        ui::DeviceFacts facts = ui::DeviceFacts::phone();
        facts.systemVersion = version;
        ui::Device::setCurrent(facts);
        // The banner is requested in both rounds, so the system version alone decides whether the
        // achievement carries the flag.
        GameCenterImpl::ShowDefaultAchievementBanner(true);
        Run([] { GameCenterImpl::ReportProgress("z", 10); });
        EXPECT_EQ(Frame(), "ProgressCallbackWrapper 1;") << version;
        // The flag is read from the store, which shows what the service received and not merely
        // what the glue remembers.
        bool shown = false;
        for (const games::Achievement& achievement : games::GameCenterStore::shared().achievements())
            shown = shown || (achievement.identifier == "z" && achievement.showsCompletionBanner);
        EXPECT_EQ(shown, banner) << version;
    }
}
} // namespace
