#pragma once
// What the screen tests share: a clean UI state on a virtual clock with the
// device chosen per test (the dialog engine reads the same facts), a context
// that asks for the view a test chooses, and a screen that records what its
// rows tell it. The count of animations in flight is process-wide and keeps
// those left on earlier tests' loops, so tests read it from this test's start.

#include "app/dialog/Context.h"
#include "app/dialog/IDeviceCapabilities.h"
#include "app/screens/DisplayObject.h"
#include "app/screens/DisplayObjectDelegate.h"
#include "app/screens/ScreenDeviceCapabilities.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/View.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quorva::test {

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousLoop_ = foundation::RunLoop::setMain(foundation::RunLoop::create(clock_));
        ui::Application::shared().reset();
        useDevice(ui::DeviceFacts::phone());
        IDeviceCapabilities::install(std::make_shared<ScreenDeviceCapabilities>(nullptr));
        animationsBefore_ = ui::View::animationsInFlight();
    }
    void TearDown() override
    {
        IDeviceCapabilities::install(nullptr);
        foundation::RunLoop::setMain(previousLoop_);
        ui::Device::setCurrent(ui::DeviceFacts::phone());
        ui::Application::shared().reset();
    }
    void useDevice(const ui::DeviceFacts& facts) { ui::Device::setCurrent(facts); }
    // Animations this test started that have not completed.
    int animationsInFlight() const { return ui::View::animationsInFlight() - animationsBefore_; }

    std::shared_ptr<foundation::VirtualClock> clock_ = std::make_shared<foundation::VirtualClock>();

private:
    std::shared_ptr<foundation::RunLoop> previousLoop_;
    int animationsBefore_ = 0;
};

// A context whose message and row view the test sets.
class ChoosingContext : public Context {
public:
    explicit ChoosingContext(ViewControllerChoice choice = ViewControllerChoice::genericActions(),
                             std::optional<std::string> message = std::nullopt)
        : choice(std::move(choice))
    {
        setMessage(std::move(message));
    }
    ViewControllerChoice viewControler() const override { return choice; }
    ViewControllerChoice choice;
};

class RecordingScreen : public DisplayObjectDelegate {
public:
    explicit RecordingScreen(bool implementsRefresh = false) : implementsRefresh_(implementsRefresh) {}

    void displayObjectDidChangeContent(DisplayObject& row) override
    {
        events.push_back("changed type " + std::to_string(row.displayObjectType()));
    }
    void displayObjectDidSelectText(DisplayObject&, const std::string& text) override
    {
        events.push_back("selected " + text);
    }
    void displayObjectDidProvideInput(DisplayObject&, const foundation::Value& input) override
    {
        inputs.push_back(input);
        events.push_back("input");
    }
    bool respondsToSelector(const std::string& selector) const override
    {
        return implementsRefresh_ && selector == "displayObjectNeedsToRefresh:";
    }
    void displayObjectNeedsToRefresh(DisplayObject&) override { events.push_back("needs refresh"); }

    std::vector<std::string> events;
    std::vector<foundation::Value> inputs;

private:
    bool implementsRefresh_;
};

}  // namespace quorva::test
