/*
 * Drives the widgets as a user would, with taps on views or at points, and then reads their state,
 * the callbacks they sent and the pixels they drew. Recording delegates keep what they were told,
 * so a test can check both that a callback came and that none came when it should not. The layout
 * tests measure a title or message themselves and compare the result with the box the widget gives
 * it. Alerts and the keyboard belong to the shared application, so the tests that bring them up
 * also dismiss them.
 */
#include "Frameworks/ui/ActionSheet.h"
#include "Frameworks/ui/ActivityIndicatorView.h"
#include "Frameworks/ui/AlertView.h"
#include "Frameworks/ui/Bitmap.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/PageControl.h"
#include "Frameworks/ui/PopoverController.h"
#include "Frameworks/ui/Render.h"
#include "Frameworks/ui/SegmentedControl.h"
#include "Frameworks/ui/Slider.h"
#include "Frameworks/ui/Switch.h"
#include "Frameworks/ui/TabBar.h"
#include "Frameworks/ui/TextLayout.h"
#include "Frameworks/ui/TextField.h"
#include "Frameworks/ui/Toolbar.h"
#include "Frameworks/ui/Touch.h"
#include "tests/Frameworks/ui/UiTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ui {
namespace {

using test::UiTest;

TEST_F(UiTest, SwitchesSlidersPagesAndSegmentsReportTheirChanges)
{
    View root({0, 0, 320, 480});
    auto toggle = std::make_shared<Switch>();
    auto slider = std::make_shared<Slider>(Rect(0, 100, 200, 23));
    auto pages = std::make_shared<PageControl>(Rect(0, 200, 320, 36));
    auto segments = std::make_shared<SegmentedControl>(std::vector<std::string>{"A", "B", "C"}, Rect(0, 300, 300, 30));
    for (const std::shared_ptr<View>& v : std::vector<std::shared_ptr<View>>{toggle, slider, pages, segments})
        root.addSubview(v);
    int changes = 0;
    // The four controls share one counter, so the total at the end also catches a change that was
    // sent twice or by the wrong control.
    for (Control* c : std::vector<Control*>{toggle.get(), slider.get(), pages.get(), segments.get()})
        c->addTarget([&](Control&) { ++changes; }, ControlEventValueChanged);

    tapView(*toggle);
    EXPECT_TRUE(toggle->isOn());
    slider->setMaximumValue(10);
    // The slider is 200 wide and starts at x 0, so a tap at 150 picks 150 / 200 of the maximum 10,
    // which is 7.5.
    tap(root, {150, 110});
    EXPECT_FLOAT_EQ(slider->value(), 7.5f);
    slider->slideTo(40);
    EXPECT_EQ(slider->value(), 10) << "kept within the range";
    pages->setNumberOfPages(3);
    // A tap near the right end moves one page on, to page 1, and not straight to the last of the
    // three.
    tap(root, {300, 210});
    EXPECT_EQ(pages->currentPage(), 1);
    tap(root, {10, 210});
    tap(root, {10, 210});
    EXPECT_EQ(pages->currentPage(), 0) << "the first page stays the first";
    // Three segments share 300 points, 100 for each, so x 250 falls in the third, index 2.
    tap(root, {250, 310});
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    // The six are the switch, the slider's tap and its slide, one page forward, one page back, and
    // the segment. The second tap back on page 0 adds none.
    EXPECT_EQ(changes, 6) << "a page tap that cannot move sends nothing";
    // With three segments 5 is out of range, and the selection is cleared rather than held at the
    // last segment.
    segments->setSelectedSegmentIndex(5);
    EXPECT_EQ(segments->selectedSegmentIndex(), SegmentedControl::kNoSegment);
}

class ReturningDelegate : public TextFieldDelegate {
public:
    bool textFieldShouldReturn(TextField& field) override
    {
        returned = field.text();
        // Giving up first responder is what hides the keyboard, which the test checks after the
        // Return key.
        field.resignFirstResponder();
        return true;
    }
    std::string returned;
};

TEST_F(UiTest, TextFieldsShareTheKeyboardAndHandTheReturnKeyToTheirDelegate)
{
    View root({0, 0, 320, 480});
    auto field = std::make_shared<TextField>(Rect(10, 10, 200, 31));
    ReturningDelegate delegate;
    field->setDelegate(&delegate);
    root.addSubview(field);
    tapView(*field);
    EXPECT_TRUE(Application::shared().isKeyboardVisible());
    EXPECT_TRUE(field->insertText("Paris"));
    // A newline acts as the Return key: it goes to the delegate and is refused as text, even
    // though the delegate answers true. The field therefore still reads "Paris" with nothing
    // added.
    EXPECT_FALSE(field->insertText("\n"));
    EXPECT_EQ(delegate.returned, "Paris");
    EXPECT_EQ(field->text(), "Paris");
    EXPECT_FALSE(Application::shared().isKeyboardVisible());
}

// Serves alerts and action sheets alike. It stores the title and not the index, because the two
// order their buttons differently: cancel comes first in the alert here and last in the sheet.
class ClickRecorder : public AlertViewDelegate, public ActionSheetDelegate {
public:
    void alertViewClickedButtonAtIndex(AlertView& alert, int index) override
    {
        clicks.push_back(alert.buttonTitleAtIndex(index));
    }
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) override
    {
        clicks.push_back(sheet.buttonTitleAtIndex(index));
    }
    std::vector<std::string> clicks;
};

TEST_F(UiTest, AlertsAndActionSheetsAreRecordedAndTheirButtonsTappable)
{
    ClickRecorder recorder;
    auto alert = std::make_shared<AlertView>("Place", "No connection", &recorder, "OK", std::vector<std::string>{"Retry"});
    alert->show();
    ASSERT_EQ(Application::shared().visibleAlerts().size(), 1u);
    EXPECT_EQ(Application::shared().visibleAlerts()[0]->title(), "Place");
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    // The cancel button "OK" takes index 0 and the other titles follow, so index 1 is "Retry".
    tapView(*alert->buttons()[1]);
    EXPECT_EQ(recorder.clicks, std::vector<std::string>{"Retry"});
    EXPECT_TRUE(Application::shared().visibleAlerts().empty());
    // The test's own pointer keeps the alert alive after its dismissal, so a late tap can be tried
    // on it.
    alert->tapButtonAtIndex(0);
    EXPECT_EQ(recorder.clicks.size(), 1u) << "a dismissed alert takes no more taps";

    View screen({0, 0, 320, 480});
    auto sheet = std::make_shared<ActionSheet>("Share", &recorder, "Cancel", "Delete", std::vector<std::string>{"Mail"});
    sheet->showInView(screen);
    // The sheet's order is "Delete" at 0, "Mail" at 1 and "Cancel" at 2.
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    // The sheet stands on the bottom edge of the 480 point high screen.
    EXPECT_EQ(sheet->frame().maxY(), 480);
    tapView(*sheet->buttons()[2]);
    EXPECT_EQ(recorder.clicks.back(), "Cancel");
    EXPECT_EQ(sheet->superview(), nullptr);
}

TEST_F(UiTest, AnAlertsLongMessageWrapsWholeAboveItsButtons)
{
    auto alert = std::make_shared<AlertView>("Sorry", "Cannot record: no capture device", nullptr, "OK",
                                             std::vector<std::string>{});
    alert->show();
    // The message is found by its place among the subviews. The cast and the text check stop the
    // test at once if that order changes, before another view is measured by mistake.
    const auto* message = dynamic_cast<const Label*>(alert->subviews()[1].get());
    ASSERT_NE(message, nullptr);
    ASSERT_EQ(message->text(), "Cannot record: no capture device");
    // Measured at the label's own width with a height limit far beyond need, so this is the room
    // the whole wrapped text takes. A label at least this tall cuts off no line.
    const Size whole =
        measureText(message->text(), {message->font(), LineBreakMode::WordWrap}, {message->bounds().width(), 9999});
    EXPECT_LE(whole.width, message->bounds().width());
    EXPECT_GE(message->bounds().height(), whole.height);
    EXPECT_GE(alert->buttons()[0]->frame().minY(), message->frame().maxY());
    // Takes the alert off the shared application again. It has no delegate, so the tap is reported
    // to nobody.
    alert->tapButtonAtIndex(0);
}

class DismissRecorder : public PopoverControllerDelegate {
public:
    void popoverControllerDidDismissPopover(PopoverController&) override { ++dismissals; }
    int dismissals = 0;
};

TEST_F(UiTest, PopoversShowBesideTheirRectAndOnlyTouchesOutsideTellTheDelegate)
{
    View window({0, 0, 768, 1024});
    auto bar = std::make_shared<View>(Rect(0, 0, 768, 44));
    auto bottomBar = std::make_shared<View>(Rect(0, 980, 768, 44));
    window.addSubview(bar);
    window.addSubview(bottomBar);
    PopoverController popover(std::make_shared<ViewController>());
    popover.setPopoverContentSize({320, 400});
    DismissRecorder delegate;
    popover.setDelegate(&delegate);
    const View& shown = *popover.contentViewController()->view();
    // The rect spans x 700 to 760, so a popover 320 wide centred on it would run from 570 to 890,
    // past the window's 768. It is moved left to 768 - 320 = 448, and its top meets the rect's
    // lower edge at 44.
    popover.presentPopoverFromRectInViewPermittedArrowDirectionsAnimated({700, 0, 60, 44}, *bar,
                                                                         PopoverArrowDirectionUp, false);
    EXPECT_TRUE(popover.isPopoverVisible());
    EXPECT_EQ(shown.frame(), Rect(448, 44, 320, 400)) << "below, kept on screen";
    // Dismissing from code is not reported. The delegate hears only of a dismissal that a touch
    // caused.
    popover.dismissPopoverAnimated(false);
    EXPECT_EQ(delegate.dismissals, 0);
    EXPECT_EQ(window.subviews().size(), 2u) << "nothing left over the window";

    // The rect is in the bottom bar's coordinates, so its y 0 is 980 in the window. The popover
    // ends there and starts at 980 - 400 = 580. Centred on x 30 it would begin at -130, so it is
    // moved to 0.
    popover.presentPopoverFromRectInViewPermittedArrowDirectionsAnimated({0, 0, 60, 44}, *bottomBar,
                                                                         PopoverArrowDirectionDown, false);
    EXPECT_EQ(shown.frame(), Rect(0, 580, 320, 400)) << "above the button, on screen";
    // This point lies inside the shown frame, which covers x 0 to 320 and y 580 to 980.
    tap(window, {300, 700});
    EXPECT_TRUE(popover.isPopoverVisible()) << "a touch inside is the popover's own";
    // The tap returns the view that took the touch. The same point gives null once the popover is
    // gone, so what took it here was there only while the popover was up.
    EXPECT_NE(tap(window, {30, 1000}), nullptr) << "a touch outside, even on the button";
    EXPECT_EQ(delegate.dismissals, 1);
    EXPECT_FALSE(popover.isPopoverVisible());
    EXPECT_EQ(shown.superview(), nullptr);
    EXPECT_EQ(tap(window, {30, 1000}), nullptr) << "the screen below takes touches again";
    EXPECT_EQ(delegate.dismissals, 1);
}

// Each title, laid out with no limit but its box's width, fits its box.
TEST_F(UiTest, TabAndSegmentTitlesFitWhereTheyAreDrawn)
{
    TabBar tabs({0, 0, 320, 49});
    tabs.setItems({"Detail View", "Map View", "Augmented Reality"});
    // The check holds only while the tab bar draws its titles in this same font, bold at 11
    // points.
    TextStyle tabStyle{Font::boldSystemFontOfSize(11)};
    for (int i = 0; i < 3; ++i) {
        const Rect box = tabs.titleRectForItemAtIndex(i);
        // The width is held to the box and the height left open, so a title too wide for one line
        // wraps and shows up as too tall.
        const Size needed = measureText(tabs.items()[std::size_t(i)].title, tabStyle, {box.width(), 1000});
        EXPECT_LE(needed.height, box.height()) << tabs.items()[std::size_t(i)].title;
        EXPECT_LE(box.maxY(), tabs.bounds().maxY());
    }
    for (const std::vector<std::string>& titles :
         {std::vector<std::string>{"None", "Summary", "Full"}, std::vector<std::string>{"Slow", "Normal", "Fast"}}) {
        const SegmentedControl segments(titles, {0, 0, 180, 30});
        for (int i = 0; i < 3; ++i) {
            const TextStyle style{segments.titleFontForSegmentAtIndex(i)};
            // Three segments in 180 points leave 60 for each title.
            EXPECT_LE(measureText(titles[std::size_t(i)], style, {0, 1000}).width, 60) << titles[std::size_t(i)];
            // A title may be made to fit by a smaller font, so the size also needs a floor:
            // without it, tiny text would pass the width check.
            EXPECT_GE(style.font.pointSize, 9);
        }
    }
}

// The darkest green channel of a rectangle of a bitmap: the titles' ink.
int darkestGreen(const Bitmap& bitmap, Rect rect)
{
    // Starts at the lightest value, so an empty rectangle gives 255. The right and lower edges are
    // left out: Rect(14, 8, 52, 24) reads x 14 to 65 and y 8 to 31.
    int darkest = 255;
    for (int y = int(rect.minY()); y < int(rect.maxY()); ++y)
        for (int x = int(rect.minX()); x < int(rect.maxX()); ++x)
            darkest = std::min(darkest, int((bitmap.pixelAt(x, y) >> 8) & 0xff));
    return darkest;
}

TEST_F(UiTest, AFaintTintStillGivesTitlesThatCanBeRead)
{
    // A settings row before iOS 7: pale sage, with segments tinted sage at 0.4.
    View row({0, 0, 200, 40});
    row.setBackgroundColor(Color::rgba(0.78f, 0.84f, 0.80f));
    auto segments = std::make_shared<SegmentedControl>(std::vector<std::string>{"None", "Summary", "Full"},
                                                       Rect(10, 5, 180, 30));
    // At 0.4 this tint over the row gives a green of about 0.4 * 169 + 0.6 * 214 = 196, only 18
    // below the row itself. Titles drawn in the tint as it stands would hardly show.
    segments->setTintColor(Color::rgba(132.0f / 255, 169.0f / 255, 150.0f / 255, 0.4f));
    segments->setSelectedSegmentIndex(1);
    row.addSubview(segments);
    const Bitmap drawn = renderToBitmap(row);
    // This is 214, so the darkest pixel of a title has to be below 114.
    const int rowGreen = int(0.84f * 255);
    // The segments are 60 wide from x 10, so these are the first and the third, taken 4 points in
    // from the sides and 3 from top and bottom to leave out the edges.
    for (const Rect unselected : {Rect(14, 8, 52, 24), Rect(134, 8, 52, 24)})
        EXPECT_LT(darkestGreen(drawn, unselected), rowGreen - 100) << "a title stands out from its row";
}

TEST_F(UiTest, IndicatorsToolbarsAndGradientsDraw)
{
    ActivityIndicatorView spinner;
    EXPECT_TRUE(spinner.isHidden());
    spinner.startAnimating();
    EXPECT_FALSE(spinner.isHidden());
    spinner.stopAnimating();
    EXPECT_TRUE(spinner.isHidden());

    Toolbar toolbar;
    int settings = 0;
    auto done = std::make_shared<BarButtonItem>("Done", [&](BarButtonItem&) { ++settings; });
    // The flexible space takes up the spare width, which puts the right edge of "Done" at 314.
    toolbar.setItems({std::make_shared<BarButtonItem>(BarButtonItem::flexibleSpace()), done});
    ASSERT_NE(toolbar.buttonForItem(done.get()), nullptr);
    EXPECT_NEAR(toolbar.buttonForItem(done.get())->frame().maxX(), 320 - 6, 0.5) << "pushed right by the space";
    tapView(*toolbar.buttonForItem(done.get()));
    EXPECT_EQ(settings, 1);

    View shaded({0, 0, 10, 100});
    GradientLayer gradient;
    gradient.frame = {0, 0, 10, 100};
    gradient.colors = {Color::blackColor(), Color::whiteColor()};
    shaded.layer().sublayers.push_back(gradient);
    const Bitmap drawn = renderToBitmap(shaded);
    // Black runs to white over 100 rows, so row 2 should be near 6 and row 97 near 249. The limits
    // 20 and 235 leave room for rounding.
    EXPECT_LT(drawn.pixelAt(5, 2) & 0xff, 20u);
    EXPECT_GT(drawn.pixelAt(5, 97) & 0xff, 235u);
}

}  // namespace
}  // namespace ui
