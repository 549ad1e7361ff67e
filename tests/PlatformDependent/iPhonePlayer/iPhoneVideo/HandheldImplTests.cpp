/*
 * Exercises full-screen movie playback from the call that starts it to the moment the player runs
 * again. The fixture puts one virtual clock under both the main run loop and the monotonic clock,
 * so time moves only when a test moves it and a one-second movie ends at an exact instant.
 * Starting a movie takes one of two paths: with a background view on the player a view controller
 * is presented, otherwise the older player is used. Tests read the outcome from the media
 * framework's list of played movies, the pause state, the window's subviews and the logged errors.
 * Much of that state is process-wide, so each test depends on SetUp setting it and TearDown
 * putting it back.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/HandheldImpl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/media/MoviePlayerController.h"
#include "Frameworks/media/MoviePlayerViewController.h"
#include "Frameworks/media/SystemSound.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/GestureRecognizer.h"
#include "Frameworks/ui/SwipeGestureRecognizer.h"
#include "Frameworks/ui/Touch.h"
#include "Frameworks/ui/ViewController.h"
#include "Frameworks/ui/Window.h"
#include "PlatformDependent/iPhonePlayer/HostServices.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/CancelMovieView.h"
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/MPMoviePlayerViewControllerAutorotate.h"
#include "PlatformDependent/iPhonePlayer/PlayerHostViews.h"
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/MoviePlayerContext.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Misc/AppShellHooks.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/HandheldHooks.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformUtility.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/ScopedHooks.h"
#include "tests/support/TemporaryDirectory.h"

namespace
{
// The log callback is a plain function with no context argument, so errors gather in this
// file-wide vector. SetUp empties it, and tests that count errors per movie clear it between
// movies.
std::vector<std::string> gErrors;

void RecordError(const char* message, const char*, LogType type)
{
    if (type == kLogTypeError)
        gErrors.push_back(message);
}

// Keeps the reports in order, so a test can check how many came as well as their values: one movie
// run to its end leaves exactly {true}, with no closing false.
class PresentedRecorder final : public AppShellHooks
{
public:
    void SetMoviePresented(bool presented) override { presentations.push_back(presented); }
    std::vector<bool> presentations;
};

// The three colour channels differ, so a swapped pair would show, and 128 / 255 is not quite one
// half, which tells a division by 255 from one by 256.
constexpr ColorRGBA32 kOrange(255, 128, 0, 255);

// A bundle holding "Data/Raw/intro.mp4", the main window and view
// controller, all on a virtual clock that the monotonic clock follows.
class MovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The loop replaced here is kept and goes back in as the last step of TearDown.
        m_PreviousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create(m_Clock));
        // The lambda holds its own share of the clock, so the source stays valid until TearDown
        // clears it.
        SetMonotonicClockSource([clock = m_Clock] { return clock->now(); });
        // Well past the last movie's end, wherever an earlier test left it.
        m_Clock->advance(MoviePlayerContext::lastFinishTime() + 10);
        std::filesystem::create_directories(m_Bundle.file("Data/Raw"));
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before a movie looks for it.
        std::ofstream(m_Bundle.file("Data/Raw/intro.mp4")) << "movie";
        SetPlayerBundlePath(m_Bundle.path());
        ui::Application::shared().reset();
        ui::Application::shared().setKeyWindow(&m_Window);
        // The centre of this frame, (160, 240), is where the touch test puts its finger and its
        // pinches.
        m_Main->view()->setFrame({0, 0, 320, 480});
        m_Window.addSubview(m_Main->view());
        SetPlayerHostViews(m_Main.get(), m_Main->view().get());
        media::MoviePlayerController::forgetPlayedMovies();
        foundation::registerClassName(MPMoviePlayerViewControllerAutorotate::kClassName);
        gErrors.clear();
        SetLogCallback(&RecordError, false);
        // The player pauses only once the engine has read its build settings.
        m_PreviousBuild = GetGlobalManager(kBuildSettingsSlot);
        SetGlobalManager(kBuildSettingsSlot, m_Build);
    }
    // The order matters: the loop runs first, while the build settings, host views, bundle and
    // clock that an ending movie may need are still in place.
    void TearDown() override
    {
        // Whatever still plays ends on its own.
        foundation::RunLoop::main().runFor(5);
        // The earlier manager returns to the slot before m_Build is destroyed, so the table never
        // points at a destroyed object.
        SetGlobalManager(kBuildSettingsSlot, m_PreviousBuild);
        DestroyObjectLocked(m_Build);
        SetLogCallback(nullptr, false);
        // These settings are static and outlive the fixture. Without the reset, a test that chose
        // the older player would leave the next one on that path.
        media::MoviePlayerController::setHasBackgroundView(true);
        // The timings in the tests rest on this length: a movie ends 1 s after it starts, and
        // runFor(2) outlasts it by about a second.
        media::MoviePlayerController::setPlaybackLength(1);
        media::MoviePlayerViewController::setMakesPlayers(true);
        foundation::registerClassName(MPMoviePlayerViewControllerAutorotate::kClassName);
        SetPlayerHostViews(nullptr, nullptr);
        // Starting a movie hides the keyboard, which makes its controls.
        DestroyKeyboardControls();
        ui::Application::shared().reset();
        SetPlayerBundlePath("");
        SetMonotonicClockSource(nullptr);
        foundation::RunLoop::setMain(m_PreviousLoop);
    }

    // Sends later starts down the older path. Tests on it run the loop for 0.01 s before they look
    // for the movie, whereas the view controller path has it recorded when the call returns.
    static void UseOlderPlayer() { media::MoviePlayerController::setHasBackgroundView(false); }
    // With nothing played this returns a default record, so a movie that failed to start shows up
    // as a mismatch instead of reading the back of an empty vector.
    static media::PlayedMovie LastMovie()
    {
        const std::vector<media::PlayedMovie> movies = media::MoviePlayerController::playedMovies();
        return movies.empty() ? media::PlayedMovie{} : movies.back();
    }
    std::string BundleURL(const std::string& path) const { return "file://" + m_Bundle.path() + path; }
    // Looks by type among the window's direct subviews. The raw pointer does not keep the view
    // alive, so use it only while the movie holds the view in the window.
    CancelMovieView* FindCancelView() const
    {
        for (const std::shared_ptr<ui::View>& view : m_Window.subviews())
            if (auto* cancel = dynamic_cast<CancelMovieView*>(view.get()))
                return cancel;
        return nullptr;
    }

    std::shared_ptr<foundation::VirtualClock> m_Clock = std::make_shared<foundation::VirtualClock>();
    quorva::test::TemporaryDirectory m_Bundle;
    ui::Window m_Window;
    std::shared_ptr<ui::ViewController> m_Main = std::make_shared<ui::ViewController>();
    PresentedRecorder m_Shell;
    // Declared after m_Shell, so it receives a recorder that is already built and is destroyed
    // before that recorder.
    ScopedHooks<AppShellHooks> m_InstalledShell{&m_Shell};

private:
    std::shared_ptr<foundation::RunLoop> m_PreviousLoop;
    // A raw pointer that the fixture must release itself; TearDown does so with
    // DestroyObjectLocked.
    BuildSettings* m_Build = NewTestObject<BuildSettings>();
    Object* m_PreviousBuild = nullptr;
};

TEST_F(MovieTest, PathsBecomeBundleFilesOrAddressesAndEveryCallIsTaken)
{
    struct Case
    {
        std::string path;
        std::string url;
    };
    // A bare name goes under Data/Raw, a leading slash counts from the bundle's root, a path with
    // a scheme passes unchanged, and a space in a file name becomes %20.
    const Case cases[] = {
        {"intro.mp4", BundleURL("/Data/Raw/intro.mp4")},
        {"/intro.mp4", BundleURL("/intro.mp4")},
        {"http://127.0.0.1/m.mp4", "http://127.0.0.1/m.mp4"},
        {"rtsp://h/s", "rtsp://h/s"},
        {"my movie.mp4", BundleURL("/Data/Raw/my%20movie.mp4")},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(HandheldImpl::PlayFullScreenMovie(c.path, kOrange, 0, 0));
        EXPECT_EQ(LastMovie().contentURL, c.url) << c.path;
        // Each movie has to end before the next case, because a start while one is playing is
        // ignored and LastMovie would still return the old one.
        foundation::RunLoop::main().runFor(2);
        EXPECT_FALSE(MoviePlayerContext::isPlaying()) << c.path;
    }
    // Emptying the list lets the last check prove that an empty path makes no player at all, even
    // though the call still returns true.
    media::MoviePlayerController::forgetPlayedMovies();
    EXPECT_TRUE(HandheldImpl::PlayFullScreenMovie("", kOrange, 0, 0));
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_TRUE(media::MoviePlayerController::playedMovies().empty());
}

TEST_F(MovieTest, ColourBytesReachThePlayerAsFractionsOnBothPaths)
{
    const ui::Color expected = ui::Color::rgba(1.0f, 128.0f / 255.0f, 0.0f, 1.0f);
    HandheldImpl::PlayFullScreenMovie("intro.mp4", kOrange, 0, 0);
    ASSERT_NE(m_Main->presentedViewController(), nullptr);
    auto* controller = dynamic_cast<MPMoviePlayerViewControllerAutorotate*>(m_Main->presentedViewController().get());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->moviePlayer()->backgroundView()->backgroundColor(), expected);
    // The movie ends after 1 s, which leaves a gap of another second. The older path therefore
    // starts the next one without its delay, and 0.01 s is enough to see it.
    foundation::RunLoop::main().runFor(2);

    UseOlderPlayer();
    HandheldImpl::PlayFullScreenMovie("intro.mp4", kOrange, 0, 0);
    foundation::RunLoop::main().runFor(0.01);
    EXPECT_EQ(LastMovie().backgroundColor, expected);
}

TEST_F(MovieTest, ControlModesMapOnBothPathsAndAnUnknownOneReadsAsTheDefault)
{
    struct Case
    {
        int controlMode;
        int controlStyle;
        int olderControlMode;
        bool cancelView;
    };
    // The columns are the mode passed in, the style on the view controller path, the mode on the
    // older path, and whether a cancel view appears. Modes 2 and 3 differ only in the cancel view.
    // Mode 7 is unknown: it gives the same result as 0 and logs one error.
    const Case cases[] = {{0, 2, 0, false}, {1, 1, 1, false}, {2, 0, 2, true}, {3, 0, 2, false}, {7, 2, 0, false}};
    for (const bool older : {false, true})
    {
        media::MoviePlayerController::setHasBackgroundView(!older);
        for (const Case& c : cases)
        {
            gErrors.clear();
            HandheldImpl::PlayFullScreenMovie("intro.mp4", kOrange, c.controlMode, 3);
            foundation::RunLoop::main().runFor(0.01);
            const media::PlayedMovie movie = LastMovie();
            // The view controller path records two styles, first 1 and then the mapped one, so
            // mode 0 gives {1, 2}. The older path records a single mode.
            if (older)
                EXPECT_EQ(movie.controlMode, c.olderControlMode) << c.controlMode;
            else
                EXPECT_EQ(movie.controlStyles, (std::vector<int>{1, c.controlStyle})) << c.controlMode;
            EXPECT_EQ(movie.scalingMode, 3);
            EXPECT_EQ(FindCancelView() != nullptr, c.cancelView) << c.controlMode << (older ? " older" : "");
            EXPECT_EQ(gErrors.size(), c.controlMode == 7 ? 1u : 0u) << c.controlMode;
            foundation::RunLoop::main().runFor(2);
            EXPECT_EQ(FindCancelView(), nullptr) << "the cancel view goes with its movie";
        }
    }
}

TEST_F(MovieTest, ThePlayerPausesWhileAMovieRunsAndASecondStartIsIgnored)
{
    const double start = m_Clock->now();
    HandheldImpl::PlayFullScreenMovie("intro.mp4", kOrange, 0, 0);
    EXPECT_TRUE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(GetPlayerPauseState(), 2);
    // The second start also returns true, so the caller cannot tell it was ignored; only the
    // unchanged count of played movies shows it.
    EXPECT_TRUE(HandheldImpl::PlayFullScreenMovie("/other.mp4", kOrange, 0, 0));
    EXPECT_EQ(media::MoviePlayerController::playedMovies().size(), 1u);

    foundation::RunLoop::main().runFor(0.5);
    EXPECT_TRUE(MoviePlayerContext::isPlaying());
    foundation::RunLoop::main().runFor(0.6);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(GetPlayerPauseState(), 0);
    // The finish is stamped when the movie ends, not when runFor returns: the loop has run 0.5 +
    // 0.6 = 1.1 s, yet the time is start + 1.0.
    EXPECT_DOUBLE_EQ(MoviePlayerContext::lastFinishTime(), start + 1.0);
    EXPECT_EQ(m_Main->presentedViewController(), nullptr);
    EXPECT_EQ(m_Shell.presentations, std::vector<bool>{true});
}

TEST_F(MovieTest, TheViewControllerPathEndsAtTheExitOrAtOnceWithoutAPlayer)
{
    HandheldImpl::PlayFullScreenMovie("intro.mp4", kOrange, 0, 0);
    auto* controller = dynamic_cast<MPMoviePlayerViewControllerAutorotate*>(m_Main->presentedViewController().get());
    ASSERT_NE(controller, nullptr);
    // Leaving full screen ends the movie inside this call, so the checks below need no turn of the
    // run loop.
    controller->moviePlayer()->exitFullscreen();
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(GetPlayerPauseState(), 0);
    EXPECT_EQ(m_Main->presentedViewController(), nullptr);

    // The view controller now comes without a player. The start has to undo itself before
    // returning, or the engine would stay paused with no movie whose end could resume it.
    media::MoviePlayerViewController::setMakesPlayers(false);
    HandheldImpl::PlayFullScreenMovie("intro.mp4", kOrange, 0, 0);
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(GetPlayerPauseState(), 0);
    media::MoviePlayerViewController::setMakesPlayers(true);
    // A new start that plays shows that the failed one left no playing state behind, since that
    // would have made this call a no-op.
    HandheldImpl::PlayFullScreenMovie("intro.mp4", kOrange, 0, 0);
    EXPECT_TRUE(MoviePlayerContext::isPlaying());
}

TEST_F(MovieTest, TheOlderPathWaitsAfterARecentMovieAndEndsAtAMissingFile)
{
    UseOlderPlayer();
    HandheldImpl::PlayFullScreenMovie("intro.mp4", kOrange, 0, 0);
    foundation::RunLoop::main().runFor(0.01);
    ASSERT_EQ(media::MoviePlayerController::playedMovies().size(), 1u);
    foundation::RunLoop::main().runFor(1.0);
    ASSERT_FALSE(MoviePlayerContext::isPlaying());
    const double finished = MoviePlayerContext::lastFinishTime();

    // 0.25 s after the end the player is made 0.6 s later.
    foundation::RunLoop::main().runFor(finished + 0.25 - m_Clock->now());
    HandheldImpl::PlayFullScreenMovie("intro.mp4", kOrange, 0, 0);
    // The pause begins with the request, not with the player, so the engine already stands still
    // during the delay.
    EXPECT_EQ(GetPlayerPauseState(), 2);
    // 0.55 s falls short of the 0.6 s delay, so there is still one movie. The next 0.1 s makes
    // 0.65 s and passes it. The second movie ends about 1.6 s after the request, and the loop then
    // reaches 1.65 s.
    foundation::RunLoop::main().runFor(0.55);
    EXPECT_EQ(media::MoviePlayerController::playedMovies().size(), 1u);
    foundation::RunLoop::main().runFor(0.1);
    EXPECT_EQ(media::MoviePlayerController::playedMovies().size(), 2u);
    foundation::RunLoop::main().runFor(1.0);
    ASSERT_FALSE(MoviePlayerContext::isPlaying());

    // A second after the end it starts at once; a missing file ends it with the player's reason.
    foundation::RunLoop::main().runFor(1.0);
    HandheldImpl::PlayFullScreenMovie("absent.mp4", kOrange, 0, 0);
    foundation::RunLoop::main().runFor(0.01);
    EXPECT_EQ(gErrors, std::vector<std::string>{"The movie file could not be found."});
    EXPECT_FALSE(MoviePlayerContext::isPlaying());
    EXPECT_EQ(GetPlayerPauseState(), 0);
}

TEST_F(MovieTest, TheCancelViewIgnoresTouchesInTheFirstHalfSecond)
{
    for (const bool older : {false, true})
    {
        media::MoviePlayerController::setHasBackgroundView(!older);
        // Keeps a second between the cancelled movie of the first round and the start on the older
        // path, which would otherwise delay its player and the cancel view with it.
        foundation::RunLoop::main().runFor(1.0);
        HandheldImpl::PlayFullScreenMovie("intro.mp4", kOrange, 2, 0);
        foundation::RunLoop::main().runFor(0.01);
        CancelMovieView* cancel = FindCancelView();
        ASSERT_NE(cancel, nullptr);
        // With the 0.01 s above, the first touch falls at 0.40 s, inside the half second. The 0.2
        // s that follows puts the second touch at 0.60 s, when it ends the movie.
        foundation::RunLoop::main().runFor(0.39);
        cancel->touchesEnded({}, {});
        EXPECT_TRUE(MoviePlayerContext::isPlaying());
        EXPECT_EQ(FindCancelView(), cancel);
        foundation::RunLoop::main().runFor(0.2);
        // This touch takes the view out of the window, so the cancel pointer must not be followed
        // after it.
        cancel->touchesEnded({}, {});
        EXPECT_FALSE(MoviePlayerContext::isPlaying()) << (older ? "older" : "view controller");
        EXPECT_EQ(FindCancelView(), nullptr);
        EXPECT_EQ(GetPlayerPauseState(), 0);
    }
}

TEST_F(MovieTest, TheMovieTurnsOnlyAsTheEngineAllows)
{
    ConstructScreenManagerIPhone();
    ScreenManager& screen = *GetScreenManager();
    MPMoviePlayerViewControllerAutorotate controller("http://127.0.0.1/m.mp4");
    const auto allows = [&controller](int orientation) {
        return controller.shouldAutorotateToInterfaceOrientation(static_cast<ui::InterfaceOrientation>(orientation));
    };
    // A fixed request of 3 allows interface orientation 3 alone, whatever else is permitted.
    screen.SetRequestedOrientation(3);
    EXPECT_EQ((std::vector<bool>{allows(1), allows(2), allows(3), allows(4)}),
              (std::vector<bool>{false, false, true, false}));
    // With 5 requested, the allowed set decides instead. Its numbers are not those of the
    // interface orientations: allowing 4 opens interface orientation 3, while 1 opens 1.
    screen.SetRequestedOrientation(5);
    screen.SetAllowedOrientation(1, true);
    screen.SetAllowedOrientation(4, true);
    EXPECT_EQ((std::vector<bool>{allows(1), allows(2), allows(3), allows(4)}),
              (std::vector<bool>{true, false, true, false}));
    ReleaseScreenManager();
}

// A finger on the playing movie reaches its controller through the views
// under it; from then on a pinch no longer zooms the movie, while other
// recognisers under the finger keep working.
TEST_F(MovieTest, AFingerOnThePresentedMovieTurnsItsPinchOff)
{
    // Sits on the main view underneath the movie, as the recogniser that has to stay enabled when
    // the pinch is turned off.
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(nullptr);
    m_Main->view()->addGestureRecognizer(swipe);
    ASSERT_TRUE(HandheldImpl::PlayFullScreenMovie("intro.mp4", kOrange, 0, 0));
    // A shared pointer keeps the controller alive for the whole test, independent of how long it
    // stays presented.
    const auto movie =
        std::dynamic_pointer_cast<MPMoviePlayerViewControllerAutorotate>(m_Main->presentedViewController());
    ASSERT_NE(movie, nullptr);
    constexpr int kAspectFit = 1;
    constexpr int kAspectFill = 2;
    const ui::Point middle{160, 240};

    // Before any touch the system's pinch zooms the movie to fill, and back to fit.
    EXPECT_TRUE(ui::pinch(m_Window, middle));
    EXPECT_EQ(movie->moviePlayer()->scalingMode(), kAspectFill);
    EXPECT_TRUE(ui::pinch(m_Window, middle));
    EXPECT_EQ(movie->moviePlayer()->scalingMode(), kAspectFit);

    ui::TouchScreen screen(m_Window);
    const int finger = screen.press(middle, m_Clock->now());
    EXPECT_GE(finger, 0) << "the movie's controller takes the finger";
    // The return value says that no recogniser took the pinch. The scaling mode alone would also
    // stay at fit if a pinch had been taken without effect.
    EXPECT_FALSE(ui::pinch(m_Window, middle));
    EXPECT_EQ(movie->moviePlayer()->scalingMode(), kAspectFit);
    EXPECT_TRUE(swipe->isEnabled());
    screen.lift(finger, m_Clock->now());
}

TEST_F(MovieTest, ScriptsPlayMoviesAndVibrateThroughTheEnginesHandheldHooks)
{
    InstallPlayerHandheldHooks();
    HandheldHooks& handheld = InstalledHooks<HandheldHooks>::Get();
    EXPECT_TRUE(handheld.PlayFullScreenMovie("intro.mp4", kOrange, 0, 0));
    EXPECT_EQ(LastMovie().contentURL, BundleURL("/Data/Raw/intro.mp4"));
    media::forgetPlayedSystemSounds();
    handheld.Vibrate();
    // Vibration goes through the system sound call, as sound 4095, so the list of played sounds is
    // where it shows.
    EXPECT_EQ(media::playedSystemSounds(), std::vector<media::SystemSoundID>{4095});
    UninstallPlayerHandheldHooks();
    // Once uninstalled, the default hooks answer false. HandheldImpl returns true even for an
    // empty path, so false proves the call no longer reaches it.
    EXPECT_FALSE(InstalledHooks<HandheldHooks>::Get().PlayFullScreenMovie("intro.mp4", kOrange, 0, 0));
}
} // namespace

namespace
{
TEST_F(MovieTest, TheKeyboardIsHiddenBeforeTheMovieStarts)
{
    ConstructScreenManagerIPhone();
    SetKeyboardGLView(m_Main->view().get());
    KeyboardRecord record;
    KeyboardImpl::Create(record, "", 0, true, false, false, false, "");
    ASSERT_TRUE(KeyboardImpl::GetVisible());
    // The keyboard goes inside this call, as the loop is not run before the check.
    HandheldImpl::PlayFullScreenMovie("intro.mp4", kOrange, 0, 0);
    EXPECT_FALSE(KeyboardImpl::GetVisible());
    // Taken down in the reverse of the order above: the controls first, then the view they were
    // given, then the screen manager.
    DestroyKeyboardControls();
    SetKeyboardGLView(nullptr);
    ReleaseScreenManager();
}

TEST_F(MovieTest, OddPathsEndAtTheMissingFileOnTheOlderPathAndThePlayerRunsAgain)
{
    UseOlderPlayer();
    // Besides a space, these cover a path that climbs out of its folder, a byte that is not valid
    // UTF-8 and a name of 10240 characters. None of them names a file that the fixture created.
    for (const std::string& path : {std::string("my movie.mp4"), std::string("../../outside.mp4"),
                                   std::string("cr\xE8me.mp4"), std::string(10240, 'm')})
    {
        // A second without a movie avoids the older path's delay, so each failure arrives within
        // the 0.01 s below.
        foundation::RunLoop::main().runFor(1.0);
        gErrors.clear();
        EXPECT_TRUE(HandheldImpl::PlayFullScreenMovie(path, kOrange, 0, 0));
        foundation::RunLoop::main().runFor(0.01);
        EXPECT_EQ(gErrors, std::vector<std::string>{"The movie file could not be found."}) << path.substr(0, 20);
        EXPECT_FALSE(MoviePlayerContext::isPlaying());
        EXPECT_EQ(GetPlayerPauseState(), 0);
    }
}

TEST_F(MovieTest, AContextLetGoWhileItHoldsItsPlayerFinishesFirst)
{
    auto context = std::make_shared<MoviePlayerContext>();
    context->actuallyStartTheMovie("http://127.0.0.1/m.mp4");
    ASSERT_NE(context->moviePlayer(), nullptr);
    // The context is started directly here, not through PlayFullScreenMovie, so the test sets the
    // pause that the context must lift when it goes.
    SetPlayerPause(2);
    // Drops the last reference while the player is still held. The finish has to happen during
    // destruction, which the unchanged clock confirms in the finish time below.
    context = nullptr;
    EXPECT_EQ(GetPlayerPauseState(), 0);
    EXPECT_DOUBLE_EQ(MoviePlayerContext::lastFinishTime(), m_Clock->now());
    // Its observers went with it: the loading that ends now reaches nothing.
    foundation::RunLoop::main().runFor(0.01);
    EXPECT_TRUE(media::MoviePlayerController::playedMovies().empty());
}
} // namespace
