/*
 * Checks two agreements the result screens keep with their surroundings: how the detail page
 * reports its Done button, and how a screen class is swapped through ViewHandlerFactory. The
 * fixture supplies two places through ResultRecords and withdraws them afterwards. The factory's
 * makers are shared between tests, so the test that replaces one registers a working maker again
 * before it ends.
 */
#include "app/screens/ContextDisplayCell.h"
#include "app/screens/DetailViewController.h"
#include "app/screens/PlaceMapViewController.h"
#include "app/screens/ResultRecords.h"
#include "app/screens/ViewHandlerFactory.h"
#include "tests/app/screens/ScreensTestSupport.h"
#include "Frameworks/ui/Touch.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

class ResultScreensTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        ResultRecords::setPlacesSource([](const Context&) {
            // Plain dictionaries stand for the places, the second without an address, so a screen
            // reading them meets a missing field too.
            return foundation::Array{foundation::Dictionary{{"name", "Blue Cafe"}, {"address", "1 Main St"}},
                                     foundation::Dictionary{{"name", "Green Deli"}}};
        });
    }
    void TearDown() override
    {
        ResultRecords::setPlacesSource(nullptr);
        ScreensTest::TearDown();
    }
};

ViewControllerChoice choiceOf(const char* controllerClass)
{
    return {controllerClass, ""};
}

// A delegate that can deny having the callback. The count rises even if the answer was no, so a
// caller that skips respondsToSelector shows up as a done on the silent listener.
class DoneListener : public IModalViewControllerDelegate {
public:
    explicit DoneListener(bool implements) : implements_(implements) {}
    bool respondsToSelector(const std::string& selector) const override
    {
        return implements_ && selector == "doneWithDetailViewController";
    }
    void doneWithDetailViewController() override { ++dones; }
    int dones = 0;

private:
    bool implements_;
};

TEST_F(ResultScreensTest, TheDetailPageTellsItsDelegateAndStaysOnScreen)
{
    ui::View screenView({0, 0, 320, 480});
    DetailViewController detail;
    detail.setYelpResult(foundation::Dictionary{{"name", "Blue Cafe"}});
    screenView.addSubview(detail.view());
    DoneListener silent(false), listening(true);
    detail.setDelegate(&silent);
    ui::tapView(*detail.doneButton());
    detail.setDelegate(&listening);
    ui::tapView(*detail.doneButton());
    EXPECT_EQ(silent.dones, 0);
    EXPECT_EQ(listening.dones, 1);
    // Done leaves the removal of the view to the delegate, and this one only counts, so the page
    // is still in its superview.
    EXPECT_EQ(detail.view()->superview(), &screenView);
}

TEST_F(ResultScreensTest, ALaterScreenReplacesItsStandInByRegistering)
{
    ASSERT_TRUE(ViewHandlerFactory::isRegistered("PlaceMapViewController"));
    int made = 0;
    // Registering under a name already in use replaces its maker. This one refers to the local
    // counter, so it must not stay registered once the test returns.
    ViewHandlerFactory::registerMaker("PlaceMapViewController", [&](const ViewControllerChoice&) {
        ++made;
        return std::make_shared<PlaceMapViewController>("PlaceMapViewController");
    });
    RecordingScreen screen;
    DisplayObject row(std::make_shared<ChoosingContext>(choiceOf("PlaceMapViewController")), &screen);
    // Building the row alone is enough to make the controller, and it is made once.
    EXPECT_EQ(made, 1);
    // Put the stand-in's maker back for the tests that follow.
    ViewHandlerFactory::registerMaker("PlaceMapViewController",
                                      [](const ViewControllerChoice&) { return std::make_shared<PlaceMapViewController>(); });
}

}  // namespace
}  // namespace quorva::test
