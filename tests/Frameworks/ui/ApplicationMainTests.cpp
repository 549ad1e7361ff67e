// The application's start: the delegate made by its class name, launched,
// made active, and the main run loop run until something stops it.

#include "Frameworks/ui/ApplicationDelegate.h"
#include "tests/Frameworks/ui/UiTestFixture.h"

#include <string>
#include <vector>

namespace ui::test {
namespace {

std::vector<std::string> gHeard;

class HearingDelegate final : public ApplicationDelegate {
public:
    bool applicationDidFinishLaunchingWithOptions(const foundation::Value& options) override
    {
        const foundation::Dictionary* dictionary = options.dictionary();
        gHeard.push_back("launched with " + std::to_string(dictionary != nullptr ? dictionary->size() : 0));
        // The loop runs after the launch: a perform scheduled now happens in it.
        foundation::RunLoop::main().performAfterDelay(0.5, [] {
            gHeard.push_back("ran");
            foundation::RunLoop::main().stop();
        });
        return false;
    }
    void applicationDidBecomeActive() override { gHeard.push_back("active"); }
};

using ApplicationMainTest = UiTest;

TEST_F(ApplicationMainTest, LaunchesTheNamedDelegateThenRunsTheLoopUntilStopped)
{
    gHeard.clear();
    Application::registerDelegateClass("HearingDelegate", [] { return std::make_shared<HearingDelegate>(); });
    Application::shared().setLaunchOptions(foundation::Value(foundation::Dictionary{{"a", 1}}));
    EXPECT_EQ(ApplicationMain(0, nullptr, nullptr, "HearingDelegate"), 0);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"launched with 1", "active", "ran"}));
    EXPECT_NE(dynamic_cast<HearingDelegate*>(Application::shared().delegate()), nullptr);
    EXPECT_DOUBLE_EQ(clock_->now(), 0.5);
}

TEST_F(ApplicationMainTest, AnUnknownDelegateClassEndsAtOnce)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(ApplicationMain(0, nullptr, nullptr, "NoSuchDelegate"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no application delegate class named NoSuchDelegate\n");
    EXPECT_EQ(Application::shared().delegate(), nullptr);
}

}  // namespace
}  // namespace ui::test
