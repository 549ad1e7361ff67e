// The display link on a virtual clock: its pace, pausing and invalidation.

#include "Frameworks/ui/DisplayLink.h"
#include "tests/Frameworks/ui/UiTestFixture.h"

namespace ui::test {
namespace {

using DisplayLinkTest = UiTest;

TEST_F(DisplayLinkTest, FiresEveryIntervalthRefreshWhileNotPaused)
{
    int frames = 0;
    const auto link = DisplayLink::displayLinkWithTarget([&frames] { ++frames; });
    // Only every second refresh calls the target: at 60 refreshes a second that makes 30 calls.
    link->setFrameInterval(2);
    link->addToRunLoop(foundation::RunLoop::main());
    clock_->advance(1.0);
    EXPECT_EQ(frames, 30);

    link->setPaused(true);
    clock_->advance(1.0);
    EXPECT_EQ(frames, 30);
    link->setPaused(false);
    // An interval of 0 is raised to 1, so the next second adds 60 calls. The total of 90 is 30 +
    // 60, which shows that refreshes missed during the pause are not made up.
    link->setFrameInterval(0);
    EXPECT_EQ(link->frameInterval(), 1);
    clock_->advance(1.0);
    EXPECT_EQ(frames, 90);

    link->invalidate();
    clock_->advance(1.0);
    EXPECT_EQ(frames, 90);
}

}  // namespace
}  // namespace ui::test
