#pragma once
// A clean UI state for one test: the phone's device facts, a fresh
// application object and a main run loop on a virtual clock, all put back
// afterwards. The count of animations in flight is process-wide and keeps
// those left on earlier tests' loops, so tests read it from this test's start.

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/View.h"

#include <gtest/gtest.h>

#include <memory>

namespace ui::test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousLoop_ = foundation::RunLoop::setMain(foundation::RunLoop::create(clock_));
        Device::setCurrent(DeviceFacts::phone());
        Application::shared().reset();
        animationsBefore_ = View::animationsInFlight();
    }
    void TearDown() override
    {
        foundation::RunLoop::setMain(previousLoop_);
        Device::setCurrent(DeviceFacts::phone());
        Application::shared().reset();
    }

    // Animations this test started that have not completed.
    int animationsInFlight() const { return View::animationsInFlight() - animationsBefore_; }

    std::shared_ptr<foundation::VirtualClock> clock_ = std::make_shared<foundation::VirtualClock>();

private:
    std::shared_ptr<foundation::RunLoop> previousLoop_;
    int animationsBefore_ = 0;
};

}  // namespace ui::test
