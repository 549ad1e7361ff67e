/*
 * Exercises the state the model shares with the rest of the app: the connection flag, the history
 * of rows with its current row, the pending request, the header width and music playback. Each
 * test builds its own temporary model and feeds it fakes. Connection changes need a turn of the
 * main run loop before the model shows them. Device and music player are installed globally, so
 * the tests that install them also remove them.
 */
#include "app/dialog/Model.h"

#include "app/dialog/ContextHandler.h"
#include "app/dialog/IDisplayObject.h"
#include "app/dialog/IMusicPlayer.h"
#include "tests/app/dialog/FakeDevice.h"
#include "tests/app/dialog/TemporaryBundle.h"
#include "tests/app/dialog/RecordingMusicPlayer.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/dialog/TestContexts.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/network/Reachability.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

// Status 1 makes a row finished and 0 unfinished; type 0 makes it a row that never loaded.
struct FakeRow final : IDisplayObject {
    explicit FakeRow(int contextStatus, int type = 1) : type(type)
    {
        row->setStatus(contextStatus);
    }
    std::shared_ptr<Context> context() const override { return row; }
    int displayObjectType() const override { return type; }

    std::shared_ptr<Context> row = std::make_shared<Context>();
    int type;
};

// Each row is a separate object, and the lists are compared by pointer, so a test can tell exactly
// which rows were kept.
std::vector<std::shared_ptr<IDisplayObject>> rows(int count)
{
    std::vector<std::shared_ptr<IDisplayObject>> made;
    for (int i = 0; i < count; ++i)
        made.push_back(std::make_shared<FakeRow>(1));
    return made;
}

TEST(Model, KnowsWhetherItIsOnlineBeforeItsConstructorReturns)
{
    for (const bool online : {true, false}) {
        // The loop is not run before the check, so the flag must already be right when
        // construction ends.
        const test::TemporaryModel model(online);
        EXPECT_EQ(model->connectedToInternet(), online);
    }
}

TEST(Model, FollowsTheMonitorsChanges)
{
    const test::TemporaryModel model(true);
    network::Reachability::setStatusOverride(network::NetworkStatus::NotReachable);
    // The override alone is not enough; the change reaches the model during this turn of the loop.
    foundation::RunLoop::main().runOnce();
    EXPECT_FALSE(model->connectedToInternet());
    network::Reachability::setStatusOverride(network::NetworkStatus::ReachableViaWWAN);
    foundation::RunLoop::main().runOnce();
    EXPECT_TRUE(model->connectedToInternet());
}

TEST(Model, AStrayStatusPostWithoutAMonitorChangesNothing)
{
    const test::TemporaryModel model(true);
    foundation::NotificationCenter::defaultCenter().post(network::Reachability::couldHaveChangedNotification);
    EXPECT_TRUE(model->connectedToInternet());
}

TEST(Model, TrimmingDropsTheOldestRowsBeyondTheHistoryLength)
{
    const test::TemporaryModel model;
    const auto eight = rows(8);
    model->displayObjects() = eight;
    EXPECT_TRUE(model->rearrangeDisplayObjects());
    // Eight rows shrink to the newest six, so the first two are gone. The return value tells
    // whether rows were dropped, hence false on the second call.
    EXPECT_EQ(model->displayObjects(), std::vector(eight.begin() + 2, eight.end()));
    EXPECT_FALSE(model->rearrangeDisplayObjects());

    model->settings()->setMaxQuestions(1);
    EXPECT_TRUE(model->rearrangeDisplayObjects());
    EXPECT_EQ(model->displayObjects(), std::vector{eight.back()});
}

TEST(Model, OnlyFinishedRowsJoinTheHistoryOnce)
{
    const test::TemporaryModel model;
    const auto unfinished = std::make_shared<FakeRow>(0);
    model->addDisplayObject(unfinished);
    EXPECT_TRUE(model->displayObjects().empty());
    EXPECT_EQ(model->currentDisplayObject(), nullptr);

    const auto finished = std::make_shared<FakeRow>(1);
    model->addDisplayObject(finished);
    // Adding the same row again must not list it twice.
    model->addDisplayObject(finished);
    EXPECT_EQ(model->displayObjects().size(), 1u);
    EXPECT_EQ(model->currentDisplayObject(), finished);
}

TEST(Model, OnlyALastRowThatNeverLoadedIsInvalid)
{
    const test::TemporaryModel model;
    const auto loaded = std::make_shared<FakeRow>(1, 1);
    const auto notLoaded = std::make_shared<FakeRow>(1, 0);
    // Only the end of the list is looked at. The first call drops the last row, the second finds a
    // loaded row there and stops, so the unloaded row in front stays and two remain.
    model->displayObjects() = {notLoaded, loaded, notLoaded};
    model->removeInvalidDisplayObjects();
    model->removeInvalidDisplayObjects();
    EXPECT_EQ(model->displayObjects().size(), 2u);

    model->displayObjects().clear();
    // With an empty history the call must return normally and leave only a log entry.
    const foundation::LogCapture log;
    model->removeInvalidDisplayObjects();
    EXPECT_TRUE(log.contains("removeInvalidDisplayObjects exception : "));
}

TEST(Model, ClearingTheHistoryEndsThePendingRequest)
{
    test::TemporaryBundle bundle;
    test::registerTestContexts();
    bundle.writeList("Contexts", {"AskingContext"});
    bundle.writeList("AskingContext", {"ask me"});
    const test::TemporaryModel model;
    test::RecordingDelegate delegate;
    model->createContextHandlerWithDelegate(&delegate);
    model->contextHandler()->provideInput(foundation::Value("ask me"));
    // The stack holds the request and the follow-up it asked, so clearing has something to cancel
    // at both levels.
    ASSERT_EQ(model->contextHandler()->contextStack()->count(), 2u);
    const auto row = std::make_shared<FakeRow>(1);
    model->displayObjects() = {row};
    model->setCurrentDisplayObject(row);
    // Emptied here so that the cancelled event found below can only come from clearHistory.
    test::events().clear();

    model->clearHistory();
    EXPECT_TRUE(model->displayObjects().empty());
    EXPECT_EQ(model->currentDisplayObject(), nullptr);
    EXPECT_EQ(model->contextHandler()->contextStack()->count(), 0u);
    EXPECT_NE(std::find(test::events().begin(), test::events().end(), "AnswerFollowUp cancelled"),
              test::events().end());
    // The handler holds a plain pointer to the delegate, which is declared after the model and so
    // destroyed before it.
    model->contextHandler()->setDelegate(nullptr);
}

TEST(Model, HeaderWidthFollowsTheDeviceAndTheStatusBar)
{
    const test::TemporaryModel model;
    struct Case {
        bool pad;
        bool landscape;
        float width;
    };
    // The status bar matters only on a pad: 680 in landscape and 740 upright, while a phone stays
    // at 280 either way.
    for (const Case& c : {Case{false, false, 280}, Case{false, true, 280}, Case{true, true, 680},
                          Case{true, false, 740}}) {
        test::FakeDevice device;
        device.pad = c.pad;
        device.landscape = c.landscape;
        // Installs a copy, so the fields must be set before this call.
        device.install();
        EXPECT_EQ(model->widthForHeaderView(), c.width);
    }
    IDeviceCapabilities::install(nullptr);
}

TEST(Model, MusicIsQueuedPausedAndStoppedOnlyWhilePlaying)
{
    const test::TemporaryModel model;
    const auto player = std::make_shared<test::RecordingMusicPlayer>();
    IMusicPlayer::installIPodMusicPlayer([player] { return player; });
    const auto songs = std::make_shared<test::PickedContact>();

    // A null collection must return before a player is even fetched.
    model->playMusic(nullptr);
    EXPECT_EQ(model->musicPlayer(), nullptr);
    const foundation::LogCapture log;
    model->playMusic(songs);
    EXPECT_TRUE(log.contains("music player nil"));
    EXPECT_TRUE(log.contains("media to play,,,,,,,,=two songs"));
    EXPECT_EQ(player->queued, songs);
    // Queueing songs does not count as playing; the flag turns true only after play() below.
    EXPECT_FALSE(model->musicIsPlaying());

    // Stopping while nothing plays must not reach the player, so its count stays at 0 and becomes
    // 1 only after play().
    model->stopMusic();
    EXPECT_EQ(player->stops, 0);
    player->play();
    EXPECT_TRUE(model->musicIsPlaying());
    model->stopMusic();
    EXPECT_EQ(player->stops, 1);
    IMusicPlayer::installIPodMusicPlayer(nullptr);
}

}  // namespace
}  // namespace quorva
