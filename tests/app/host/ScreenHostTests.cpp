// The host's screen driven directly, on a virtual clock: what a step waits
// for, and what it prints.

#include "app/host/ScreenHost.h"
#include "app/host/AppController.h"
#include "app/screens/PondraWolframViewController.h"
#include "app/screens/ScreenDeviceCapabilities.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/screens/TestMicrophones.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/media/MoviePlayerController.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/TouchEvent.h"
#include "Frameworks/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace quorva {
namespace {

// Each test gets its own host, which prints into a temporary file, and a main run loop that runs
// on clock_. Members are built before SetUp runs, so the clock, the file and microphone_ already
// exist when the host starts.
class ScreenHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setMain hands back the loop it replaces, kept so that TearDown can restore it. The swap
        // comes before the host is created, so the host starts on virtual time.
        previousLoop_ = foundation::RunLoop::setMain(foundation::RunLoop::create(clock_));
        ui::Application::shared().reset();
        ui::Device::setCurrent(ui::DeviceFacts::phone());
        IDeviceCapabilities::install(std::make_shared<ScreenDeviceCapabilities>(nullptr));
        model_ = std::make_unique<test::TemporaryModel>();
        host_ = std::make_unique<ScreenHost>(out_, "");
        host_->start();
        host_->screen().stopIntro();
    }
    void TearDown() override
    {
        // The host goes first, while the model, the capabilities, the loop and the output file it
        // was started with are all still there. The file is closed last because the host holds the
        // pointer to it.
        host_.reset();
        model_.reset();
        IDeviceCapabilities::install(nullptr);
        foundation::RunLoop::setMain(previousLoop_);
        ui::Application::shared().reset();
        std::fclose(out_);
    }
    std::string printed() const
    {
        // A stream open for both writing and reading needs a flush or a reposition between the
        // two. Rewinding also means the result is everything printed since SetUp, not just the
        // latest step.
        std::fflush(out_);
        std::rewind(out_);
        std::string text;
        char buffer[4096];
        // The buffer has no terminating null, so the count from fread sets how much is appended. A
        // count of zero ends the loop.
        while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, out_))
            text.append(buffer, read);
        return text;
    }

    test::SilentMicrophone microphone_;
    std::shared_ptr<foundation::VirtualClock> clock_ = std::make_shared<foundation::VirtualClock>();
    std::FILE* out_ = std::tmpfile();
    std::unique_ptr<test::TemporaryModel> model_;
    std::unique_ptr<ScreenHost> host_;

private:
    std::shared_ptr<foundation::RunLoop> previousLoop_;
};

// Stands for the engine's view: follows fingers and notes each event.
class FingerFollower : public ui::View {
public:
    using ui::View::View;
    // Holds copies of the values, so the record does not depend on how long a ui::Touch lives or
    // whether it changes later.
    struct Seen {
        ui::TouchPhase phase;
        ui::Point location;
        double time;
    };
    bool takesTouchSequences() const override { return true; }
    void touchesBegan(const std::vector<const ui::Touch*>& t, const ui::TouchEvent&) override { note(t); }
    void touchesMoved(const std::vector<const ui::Touch*>& t, const ui::TouchEvent&) override { note(t); }
    void touchesEnded(const std::vector<const ui::Touch*>& t, const ui::TouchEvent&) override { note(t); }
    std::vector<Seen> seen;

private:
    void note(const std::vector<const ui::Touch*>& touches)
    {
        for (const ui::Touch* touch : touches)
            seen.push_back({touch->phase, touch->location, touch->timestamp});
    }
};

TEST_F(ScreenHostTest, FingerCommandsReachAViewThatFollowsFingersAFrameApart)
{
    // The view covers y from 100 to 200 in the window, and locations are noted in its own
    // coordinates: window point (10, 150) becomes (10, 50), and (60, 130) becomes (60, 30).
    auto follower = std::make_shared<FingerFollower>(ui::Rect(0, 100, 320, 100));
    AppController::shared().window()->addSubview(follower);

    host_->handleLine("/drag 10 150 60 130");
    ASSERT_EQ(follower->seen.size(), 12u);
    EXPECT_EQ(follower->seen.front().phase, ui::TouchPhase::Began);
    EXPECT_EQ(follower->seen.front().location, (ui::Point{10, 50}));
    // Index 10 is the last entry before the finger lifts at index 11, so the drag has to reach its
    // end point before it ends.
    EXPECT_EQ(follower->seen[10].location, (ui::Point{60, 30}));
    EXPECT_EQ(follower->seen.back().phase, ui::TouchPhase::Ended);
    // Twelve events leave eleven gaps of 1/60 second, about 0.18 seconds of virtual time. The
    // tolerance only absorbs floating-point rounding.
    for (std::size_t step = 1; step < follower->seen.size(); ++step)
        EXPECT_NEAR(follower->seen[step].time - follower->seen[step - 1].time, 1.0 / 60, 1e-9);

    follower->seen.clear();
    host_->handleLine("/touch 10 150");
    EXPECT_EQ(follower->seen.size(), 2u);
    // y = 20 lies above the view's top edge at 100. The next line gives /drag two numbers instead
    // of four, which is reported as an unknown command.
    host_->handleLine("/touch 10 20");
    host_->handleLine("/drag 10 150");
    const std::string shown = printed();
    EXPECT_NE(shown.find("Nothing to touch: /touch 10 20\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Unknown command: /drag 10 150 ("), std::string::npos) << shown;
    // The window belongs to the shared controller, so the view is taken out rather than left for
    // later tests to meet.
    follower->removeFromSuperview();
}

TEST_F(ScreenHostTest, AMovieIsPrintedAsItStartsAndAsItEnds)
{
    // The record of played movies is static, so it is cleared before and after to keep tests
    // independent.
    media::MoviePlayerController::forgetPlayedMovies();
    const auto movie = media::MoviePlayerController::withContentURL("file:///movies/intro.mp4");
    movie->play();
    host_->handleLine("/touch 10 20");
    movie->stop();
    const std::string shown = printed();
    const std::size_t starts = shown.find("Plays movie: file:///movies/intro.mp4\n");
    ASSERT_NE(starts, std::string::npos) << shown;
    // The search begins where the start line was found, so an end printed before the start would
    // not count.
    EXPECT_NE(shown.find("Movie ends: file:///movies/intro.mp4\n", starts), std::string::npos) << shown;
    media::MoviePlayerController::forgetPlayedMovies();
}

TEST_F(ScreenHostTest, ARecordingDroppedUnheardEndsTheStepAtOnce)
{
    // A recording the user did not start with a host line, as an automatic
    // one is, then dropped by the settings button.
    host_->screen().micButtonClicked();
    ASSERT_TRUE(host_->screen().speechRecognizer()->recording());
    // Elapsed time is read from the virtual clock, so the limit of one second measures what the
    // step waits for, not how fast the machine is.
    const foundation::TimeInterval before = foundation::RunLoop::main().now();
    host_->handleLine("/tap Settings");
    EXPECT_LT(foundation::RunLoop::main().now() - before, 1.0);
    EXPECT_FALSE(host_->screen().speechRecognizer()->recording());
    const std::string shown = printed();
    // The settings are on the conversation page: the host turns to it first.
    const std::size_t stopped = shown.find("Character: stopped listening\n");
    // Both lines are sought as one string, so nothing may be printed between the page turn and the
    // settings.
    const std::size_t settings = shown.find("Page: the conversation\nShows: SettingsViewController\n");
    ASSERT_NE(settings, std::string::npos) << shown;
    // A missing "stopped listening" line fails here too, since npos is the largest value. A
    // missing settings line would let the comparison pass, hence the ASSERT on it above.
    EXPECT_LT(stopped, settings) << shown;
}

TEST_F(ScreenHostTest, ARecordingThatCannotHearSaysWhyAndEndsTheStepAtOnce)
{
    // Lives until the test body ends, so it is in place for the whole tap and gone before
    // TearDown.
    test::MissingMicrophone microphone;
    const foundation::TimeInterval before = foundation::RunLoop::main().now();
    host_->handleLine("/tap micButton");
    EXPECT_LT(foundation::RunLoop::main().now() - before, 1.0);
    EXPECT_FALSE(host_->screen().speechRecognizer()->recording());
    EXPECT_FALSE(host_->screen().speechRecognizer()->processing());
    const std::string shown = printed();
    EXPECT_NE(shown.find("Character: understood nothing\n"), std::string::npos) << shown;
    // Only the fixed start of the alert is matched; the reason after the colon is left open.
    EXPECT_NE(shown.find("Alert: Sorry: Cannot record: "), std::string::npos) << shown;
    // This one expects npos: the tap must not be echoed as a touch on the button.
    EXPECT_EQ(shown.find("Touch: micButton"), std::string::npos) << shown;
}

}  // namespace
}  // namespace quorva
