// The host's screen driven directly, on a virtual clock: what a step waits
// for, and what it prints.

#include "app/host/ScreenHost.h"
#include "app/screens/PondraWolframViewController.h"
#include "app/screens/ScreenDeviceCapabilities.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/screens/TestMicrophones.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace quorva {
namespace {

class ScreenHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        host_.reset();
        model_.reset();
        IDeviceCapabilities::install(nullptr);
        foundation::RunLoop::setMain(previousLoop_);
        ui::Application::shared().reset();
        std::fclose(out_);
    }
    std::string printed() const
    {
        std::fflush(out_);
        std::rewind(out_);
        std::string text;
        char buffer[4096];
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

TEST_F(ScreenHostTest, ARecordingDroppedUnheardEndsTheStepAtOnce)
{
    // A recording the user did not start with a host line, as an automatic
    // one is, then dropped by the settings button.
    host_->screen().micButtonClicked();
    ASSERT_TRUE(host_->screen().speechRecognizer()->recording());
    const foundation::TimeInterval before = foundation::RunLoop::main().now();
    host_->handleLine("/tap Settings");
    EXPECT_LT(foundation::RunLoop::main().now() - before, 1.0);
    EXPECT_FALSE(host_->screen().speechRecognizer()->recording());
    const std::string shown = printed();
    // The settings are on the conversation page: the host turns to it first.
    const std::size_t stopped = shown.find("Character: stopped listening\n");
    const std::size_t settings = shown.find("Page: the conversation\nShows: SettingsViewController\n");
    ASSERT_NE(settings, std::string::npos) << shown;
    EXPECT_LT(stopped, settings) << shown;
}

TEST_F(ScreenHostTest, ARecordingThatCannotHearSaysWhyAndEndsTheStepAtOnce)
{
    test::MissingMicrophone microphone;
    const foundation::TimeInterval before = foundation::RunLoop::main().now();
    host_->handleLine("/tap micButton");
    EXPECT_LT(foundation::RunLoop::main().now() - before, 1.0);
    EXPECT_FALSE(host_->screen().speechRecognizer()->recording());
    EXPECT_FALSE(host_->screen().speechRecognizer()->processing());
    const std::string shown = printed();
    EXPECT_NE(shown.find("Character: understood nothing\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Alert: Sorry: Cannot record: "), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Touch: micButton"), std::string::npos) << shown;
}

}  // namespace
}  // namespace quorva
