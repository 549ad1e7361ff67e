/*
 * Checks that a movie player ends its loading and its playback on the main run loop and reports
 * both by notification. The fixture swaps in a loop with a virtual clock, so runFor() passes
 * seconds without waiting for them. A counter tied to one player records what is posted, and each
 * test turns the loop and compares the counts.
 */
#include "Frameworks/media/MoviePlayerController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/media/MoviePlayerViewController.h"
#include "Frameworks/ui/ViewController.h"

namespace
{
// Counts one notification of one player.
class NoticeCounter
{
public:
    // The callback keeps this counter's address, so the counter must stay where it was built until
    // its destructor removes the observer.
    NoticeCounter(const char* name, const media::MoviePlayerController& player)
        : token_(foundation::NotificationCenter::defaultCenter().addObserver(
              name, &player, [this](const foundation::Notification& notice) {
                  ++count;
                  userInfo = notice.userInfo;
              }))
    {
    }
    ~NoticeCounter() { foundation::NotificationCenter::defaultCenter().removeObserver(token_); }

    int count = 0;
    // Holds the contents of the latest notice, each one replacing the last.
    foundation::Dictionary userInfo;

private:
    // Declared last, so count and userInfo are initialised before the observer that writes to them
    // is registered.
    foundation::NotificationCenter::ObserverToken token_;
};

class MoviePlayerControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { m_PreviousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create(m_Clock)); }
    void TearDown() override
    {
        // The list of played movies is static. A test that checks its size needs it to start
        // empty.
        media::MoviePlayerController::forgetPlayedMovies();
        foundation::RunLoop::setMain(m_PreviousLoop);
    }

    std::shared_ptr<foundation::VirtualClock> m_Clock = std::make_shared<foundation::VirtualClock>();

private:
    std::shared_ptr<foundation::RunLoop> m_PreviousLoop;
};

TEST_F(MoviePlayerControllerTest, AMissingFileEndsLoadingWithAnErrorAndAnAddressDoesNot)
{
    for (const std::string url : {"file:///nonexistent/quorva/movie.mp4", "http://127.0.0.1/m.mp4"})
    {
        const auto player = media::MoviePlayerController::withContentURL(url);
        // Loading ends on a later turn of the loop, so a counter registered just after the player
        // is made misses nothing.
        NoticeCounter preload(media::MoviePlayerController::kContentPreloadDidFinishNotification, *player);
        EXPECT_EQ(preload.count, 0) << "loading ends on the next turn";
        foundation::RunLoop::main().runOnce();
        EXPECT_EQ(preload.count, 1) << url;
        EXPECT_EQ(preload.userInfo.contains(media::MoviePlayerController::kErrorKey), url.starts_with("file:")) << url;
    }
}

TEST_F(MoviePlayerControllerTest, PlaysForItsLengthAcrossPausesAndStopEndsItOnce)
{
    const auto player = media::MoviePlayerController::withContentURL("http://127.0.0.1/m.mp4");
    NoticeCounter finished(media::MoviePlayerController::kPlaybackDidFinishNotification, *player);
    player->play();
    // 0.4 seconds of play, 5 paused and 0.5 of play make 0.9 seconds played, which is short of the
    // end. Another 0.2 makes 1.1 and passes it, so paused time does not count.
    foundation::RunLoop::main().runFor(0.4);
    player->pause();
    foundation::RunLoop::main().runFor(5);
    EXPECT_EQ(finished.count, 0);
    player->play();
    foundation::RunLoop::main().runFor(0.5);
    EXPECT_EQ(finished.count, 0);
    foundation::RunLoop::main().runFor(0.2);
    EXPECT_EQ(finished.count, 1);
    EXPECT_FALSE(player->isPlaying());

    // Playing after the end begins a new run. The first stop() ends it with a second notice, and
    // the next finds nothing to end.
    player->play();
    player->stop();
    player->stop();
    EXPECT_EQ(finished.count, 2);
    // Three calls of play() on one player leave a single entry.
    EXPECT_EQ(media::MoviePlayerController::playedMovies().size(), 1u);
}

TEST_F(MoviePlayerControllerTest, TheMovieControllerPlaysOnTheScreenAndLeavesItAtTheEnd)
{
    ui::ViewController main;
    const auto controller = std::make_shared<media::MoviePlayerViewController>("http://127.0.0.1/m.mp4");
    // Presenting the controller is enough to start the movie; play() is not called here.
    main.presentViewController(controller, false);
    EXPECT_TRUE(controller->moviePlayer()->isPlaying());
    foundation::RunLoop::main().runFor(1.1);
    EXPECT_EQ(main.presentedViewController(), nullptr);
}
} // namespace
