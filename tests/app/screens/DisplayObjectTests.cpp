/*
 * Checks how a DisplayObject ties a context to a header, a footer and a cell whose hosted
 * controller the context chooses. The choice is read when the row is built and again at
 * refreshDisplayCell(); a controller whose class is still right is kept, otherwise it is replaced.
 * Events go the other way, from the hosted view through the cell and the row to a RecordingScreen,
 * which notes them as strings. The row gets the screen as a plain pointer, so the tests create the
 * screen first.
 */
#include "app/screens/ContextDisplayCell.h"
#include "app/screens/ContextHeaderView.h"
#include "app/screens/GenericActionsViewController.h"
#include "app/screens/IContextDisplayViewDelegate.h"
#include "app/screens/SelectionListViewController.h"
#include "app/dialog/ContactWrapper.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/screens/ScreensTestSupport.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/ui/Touch.h"
#include "Frameworks/ui/Window.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

// Names the controller class the row ended up with; the tests use it to see which choice the
// factory made.
std::string hostedClass(const DisplayObject& row)
{
    return row.displayCell()->contextDisplayViewController()->viewController().className();
}

TEST_F(ScreensTest, ARowWithoutContextShowsEmptyQuotesAndTheGenericView)
{
    RecordingScreen screen;
    DisplayObject row(nullptr, &screen);
    // Without a context the text is two quote characters with nothing between them.
    EXPECT_EQ(row.inputText(), "\"\"");
    EXPECT_EQ(hostedClass(row), "GenericActionsViewController");
    EXPECT_EQ(row.displayObjectType(), 0);

    const ContextHeaderView& header = *row.headerView();
    EXPECT_EQ(header.frame(), ui::Rect(0, 0, 300, 100));
    EXPECT_EQ(header.backgroundColor(), ui::Color::whiteColor());
    const ui::TextView& text = *header.headerTextView();
    EXPECT_EQ(text.frame(), ui::Rect(10, 15, 300, 53));
    EXPECT_EQ(text.backgroundColor(), ui::Color::rgba(23.0f / 255, 88.0f / 255, 66.0f / 255, 0.4f));
    EXPECT_EQ(text.layer().cornerRadius, 5);
    EXPECT_EQ(text.font(), ui::Font::systemFontOfSize(17));
    EXPECT_EQ(text.returnKeyType(), ui::ReturnKeyType::Go);
    EXPECT_EQ(text.delegate(), &screen);
    EXPECT_TRUE(text.clipsToBounds());
    EXPECT_EQ(header.headerTextViewButton()->frame(), ui::Rect(0, 0, 300, 100));
    EXPECT_TRUE(header.headerTextViewButton()->isHidden()) << "rows start in editing mode";

    EXPECT_EQ(row.footerView()->frame(), ui::Rect(0, 0, 320, 20));
    EXPECT_FALSE(row.footerView()->backgroundColor());
    // The caller gives the width; the height of 20 stays.
    EXPECT_EQ(row.footerViewOfWidth(700)->frame(), ui::Rect(0, 0, 700, 20));
}

TEST_F(ScreensTest, TheHeaderQuotesTheContextsMessage)
{
    RecordingScreen screen;
    DisplayObject row(std::make_shared<ChoosingContext>(ViewControllerChoice::genericActions(), "call \"Anna\""),
                      &screen);
    // The message's own quotes are dropped before the outer pair goes on: call "Anna" turns into
    // "call Anna".
    EXPECT_EQ(row.inputText(), "\"call Anna\"");
}

TEST_F(ScreensTest, OnTheIPadTheHeaderIsAsWideAsTheModelSays)
{
    TemporaryModel model;
    useDevice(ui::DeviceFacts::pad());
    RecordingScreen screen;
    EXPECT_EQ(DisplayObject(nullptr, &screen).headerView()->frame(), ui::Rect(0, 0, 740, 100));
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
    // A fresh row is built after the turn, so the check covers the width chosen at creation, 740
    // upright and 680 on the side.
    EXPECT_EQ(DisplayObject(nullptr, &screen).headerView()->frame(), ui::Rect(0, 0, 680, 100));
}

// The class decides. A second context that asks for the same class leaves the old controller in
// place, still with its first context; asking for a selection list brings a new controller with
// the new context.
TEST_F(ScreensTest, TheFactoryKeepsAControllerOfTheSameClassWithItsOldContext)
{
    RecordingScreen screen;
    auto first = std::make_shared<ChoosingContext>();
    DisplayObject row(first, &screen);
    const auto original = row.displayCell()->contextDisplayViewController();
    EXPECT_EQ(original->context(), first);

    auto second = std::make_shared<ChoosingContext>();
    row.setContext(second);
    EXPECT_EQ(row.displayCell()->contextDisplayViewController(), original) << "setContext does not reconfigure";
    {
        foundation::LogCapture log;
        row.refreshDisplayCell();
        EXPECT_TRUE(log.contains("] My context : Context"));
        EXPECT_TRUE(log.contains("] 1. ViewController : GenericActionsViewController"));
        EXPECT_FALSE(log.contains("2. ViewController"));
    }
    EXPECT_EQ(row.displayCell()->contextDisplayViewController(), original);
    EXPECT_EQ(original->context(), first) << "the kept controller keeps the context it had";

    second->choice = ViewControllerChoice::selectionList(ContactWrappers{}, ViewControllerChoice::kContactList);
    foundation::LogCapture log;
    row.refreshDisplayCell();
    EXPECT_TRUE(log.contains("] 2. ViewController : SelectionListViewController"));
    EXPECT_EQ(hostedClass(row), "SelectionListViewController");
    EXPECT_EQ(row.displayCell()->contextDisplayViewController()->context(), second);
    EXPECT_EQ(original->delegate(), nullptr) << "the replaced controller no longer points at the cell";
}

TEST_F(ScreensTest, AClassNobodyRegisteredIsLoggedAndShowsTheGenericView)
{
    RecordingScreen screen;
    // Opened before the row is built, because the constructor already looks the class up and logs
    // the failure.
    foundation::LogCapture log;
    DisplayObject row(std::make_shared<ChoosingContext>(ViewControllerChoice{"NoSuchViewController", "NoSuchNib"}),
                      &screen);
    EXPECT_TRUE(log.contains("NoSuchViewController"));
    EXPECT_EQ(hostedClass(row), "GenericActionsViewController");
    row.refreshDisplayCell();
    EXPECT_EQ(row.displayObjectType(), 1);
}

// The choice carries 200 by 90; the hosted view takes both and contentViewHeight() reports the 90.
TEST_F(ScreensTest, TheRecordsFrameSizeGoesToTheNewController)
{
    RecordingScreen screen;
    ViewControllerChoice choice = ViewControllerChoice::genericActions();
    choice.frameWidth = 200;
    choice.frameHeight = 90;
    DisplayObject row(std::make_shared<ChoosingContext>(choice), &screen);
    EXPECT_EQ(row.displayCell()->contextDisplayViewController()->viewController().view()->frame(),
              ui::Rect(0, 0, 200, 90));
    EXPECT_EQ(row.contentViewHeight(), 90);
}

TEST_F(ScreensTest, EventsTravelUpFromTheHostedViewToTheScreen)
{
    RecordingScreen plainScreen;
    DisplayObject row(std::make_shared<ChoosingContext>(), &plainScreen);
    row.refreshDisplayCell();
    EXPECT_EQ(row.displayObjectType(), 1);
    ContextDisplayCell& cell = *row.displayCell();
    cell.displayViewDidProvideInput(foundation::Value("picked"));
    cell.displayViewDidRefresh();
    // The first event comes from refreshDisplayCell(), the second from the cell's input. The
    // refresh is dropped, as this screen was made without support for it.
    EXPECT_EQ(plainScreen.events, (std::vector<std::string>{"changed type 1", "input"}))
        << "no refresh request reaches a screen that does not implement it";
    EXPECT_EQ(plainScreen.inputs.back(), foundation::Value("picked"));

    RecordingScreen refreshingScreen(true);
    DisplayObject other(std::make_shared<ChoosingContext>(), &refreshingScreen);
    other.displayCell()->displayViewDidRefresh();
    // There is no change event here, since refreshDisplayCell() was not called on this row.
    EXPECT_EQ(refreshingScreen.events, std::vector<std::string>{"needs refresh"});
}

TEST_F(ScreensTest, DisplayModeReportsTheCurrentWordsAndEditingModeLetsTouchesThrough)
{
    RecordingScreen screen;
    DisplayObject row(nullptr, &screen);
    ContextHeaderView& header = *row.headerView();

    // prepareForInput() empties the words and brings up the keyboard; inputReceived() further down
    // hides it and switches to display mode.
    row.prepareForInput();
    EXPECT_EQ(row.inputText(), "");
    EXPECT_TRUE(ui::Application::shared().isKeyboardVisible());
    header.headerTextView()->insertText("weather today");
    // The text view covers y from 15 to 68, so a tap at 90 misses it, while the one at 40 hits.
    EXPECT_EQ(ui::tap(header, {150, 90}), nullptr) << "editing mode: below the text view nothing takes it";
    EXPECT_EQ(ui::tap(header, {50, 40}), header.headerTextView().get());
    EXPECT_TRUE(screen.events.empty());

    row.inputReceived();
    EXPECT_FALSE(ui::Application::shared().isKeyboardVisible());
    EXPECT_EQ(header.contextHeaderViewBehaviorType(), ContextHeaderView::kDisplay);
    // In display mode the button over the whole 300 by 100 header takes the tap, even at 290, 95,
    // and the event carries the text as it stands now.
    ui::tap(header, {290, 95});
    EXPECT_EQ(screen.events, std::vector<std::string>{"selected weather today"});

    row.setDisplayHeaderViewBehavior(2);
    EXPECT_EQ(header.contextHeaderViewBehaviorType(), 2);
    EXPECT_FALSE(header.headerTextViewButton()->isHidden()) << "an unknown behaviour leaves the button as it was";
}

TEST_F(ScreensTest, RotationWidthsOutputsAndFreezingReachTheRightViews)
{
    RecordingScreen screen;
    auto context = std::make_shared<ChoosingContext>();
    DisplayObject row(context, &screen);
    // Both frames change in width alone: the text view keeps its origin and height, and so does
    // the button.
    row.headerViewWidthAfterOrientationChange(460);
    EXPECT_EQ(row.headerView()->headerTextView()->frame(), ui::Rect(10, 15, 460, 53));
    EXPECT_EQ(row.headerView()->headerTextViewButton()->frame(), ui::Rect(0, 0, 460, 100));

    // The cast to a reference throws if another kind of controller is hosted.
    auto& generic = dynamic_cast<GenericActionsViewController&>(*row.displayCell()->contextDisplayViewController());
    row.outputFromSubContext(foundation::Value("Who should I call?"));
    EXPECT_EQ(generic.displayLabel()->text(), "") << "shown at the next refresh only";
    row.refreshDisplayCell();
    EXPECT_EQ(generic.displayLabel()->text(), "Who should I call?");

    const std::shared_ptr<ui::View>& hosted = generic.view();
    EXPECT_EQ(hosted->superview(), row.displayCell()->contentView().get());
    EXPECT_EQ(hosted->autoresizingMask(), ui::ViewAutoresizingNone);
    row.disableUserInteractions();
    EXPECT_FALSE(hosted->isUserInteractionEnabled());
    row.didChangeOrientation();  // the generic view does not adapt: nothing happens
}

// Leading spaces go and a run of spaces inside shrinks to one, so "  a  b" gives "a b". A single
// trailing space stays, but a string of nothing but spaces becomes empty. Repeated words, as in
// "go go", are left alone.
TEST_F(ScreensTest, SpaceNormalisation)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"  a  b", "a b"}, {"go go", "go go"}, {"end ", "end "}, {"", ""}, {"   ", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ContextDisplayCell::removePreceedingSpaceOfString(c.in), c.out) << '"' << c.in << '"';
}

// The shared pointers keep the cell, the header and the controller alive past their row. The
// pointers back to the row and the screen do not own what they point at, so they have to be null
// once the row is gone; the calls afterwards would otherwise go through stale pointers.
TEST_F(ScreensTest, BackPointersAreClearedWhenTheirOwnerGoes)
{
    auto screen = std::make_unique<RecordingScreen>();
    auto row = std::make_unique<DisplayObject>(std::make_shared<ChoosingContext>(), screen.get());
    const std::shared_ptr<ContextDisplayCell> cell = row->displayCell();
    const std::shared_ptr<ContextHeaderView> header = row->headerView();
    const auto controller = cell->contextDisplayViewController();
    row.reset();
    EXPECT_EQ(cell->delegate(), nullptr);
    EXPECT_EQ(header->delegate(), nullptr);
    EXPECT_EQ(header->headerTextView()->delegate(), nullptr);
    controller->refresh();  // reaches the cell, whose row is gone: nothing happens
    header->dismissKeyBoard();
    ui::tap(*header, {5, 5});
    EXPECT_TRUE(screen->events.empty());
}

}  // namespace
}  // namespace quorva::test
