/*
 * Drives the settings screen and its custom switch without a running app: cells are requested
 * straight from the controller, their controls are tapped or slid, and the result is read back
 * from the model's settings. The fixture supplies a temporary model, a recording delegate and a
 * choice of system version, which decides the kind of switch, the tints and the positions. Since
 * the device and application state are process-wide, a test sets the device before it builds the
 * screen that should see it.
 */
#include "app/dialog/Model.h"
#include "app/dialog/Settings.h"
#include "app/screens/CustomCellBackgroundView.h"
#include "app/screens/SettingsViewController.h"
#include "app/screens/UICustomSwitch.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/screens/ScreensTestSupport.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/ui/ActionSheet.h"
#include "Frameworks/ui/SegmentedControl.h"
#include "Frameworks/ui/Slider.h"
#include "Frameworks/ui/Switch.h"
#include "Frameworks/ui/TableViewCell.h"
#include "Frameworks/ui/Touch.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

// Records the order in which the screen calls its delegate. It claims every selector, so a caller
// that asks before an optional call still gets through to it.
class RecordingOpener : public IModalViewControllerDelegate {
public:
    bool respondsToSelector(const std::string&) const override { return true; }
    void doneWithModalViewController() override { events.push_back("done"); }
    void clearHistory() override { events.push_back("clear"); }
    std::vector<std::string> events;
};

class SettingsScreenTest : public ScreensTest {
protected:
    // Sets the version first, because the screen is built for the device current at that time, and
    // calls view() last so that the view is loaded with the delegate already in place. The
    // delegate is passed as a plain pointer to the fixture's opener, which outlives the screens
    // held in a test body.
    std::shared_ptr<SettingsViewController> screenOnVersion(const std::string& version)
    {
        ui::DeviceFacts facts = ui::DeviceFacts::phone();
        facts.systemVersion = version;
        useDevice(facts);
        auto screen = std::make_shared<SettingsViewController>();
        screen->setDelegate(&opener);
        screen->view();
        return screen;
    }
    // Asks the controller directly instead of the table, so every call builds a new cell from the
    // settings as they stand. Two calls for one row give two objects, and a control taken from an
    // earlier cell is not the one a later call returns.
    std::shared_ptr<ui::TableViewCell> cell(SettingsViewController& screen, int section, int row)
    {
        return screen.tableViewCellForRowAtIndexPath(*screen.tableView(), {section, row});
    }
    // Returns the first direct subview of the row's content view that has the wanted type, looking
    // in section 0 only. The shared pointer keeps the control alive after its cell is released. A
    // miss is recorded with ADD_FAILURE, which does not stop the test, and the caller gets null.
    template <class Control>
    std::shared_ptr<Control> control(SettingsViewController& screen, int row)
    {
        const std::shared_ptr<ui::TableViewCell> shown = cell(screen, 0, row);
        for (const auto& subview : shown->contentView()->subviews())
            if (auto found = std::dynamic_pointer_cast<Control>(subview))
                return found;
        ADD_FAILURE() << "no such control in row " << row;
        return nullptr;
    }
    Settings& settings() { return *model->settings(); }

    TemporaryModel model;
    RecordingOpener opener;
};

// The tint at 0.4 alpha. The toolbar's bar tint uses the same three channels at full alpha, so the
// version test spells that colour out separately.
const ui::Color kSage = ui::Color::rgba(132.0f / 255, 169.0f / 255, 150.0f / 255, 0.4f);

TEST_F(SettingsScreenTest, TwoSectionsOfFiftyPointRowsWithTheirTitles)
{
    auto screen = screenOnVersion("6.1");
    ui::TableView& table = *screen->tableView();
    EXPECT_EQ(screen->numberOfSectionsInTableView(table), 2);
    EXPECT_EQ(table.numberOfRowsInSection(0), 7);
    EXPECT_EQ(table.numberOfRowsInSection(1), 1);
    EXPECT_EQ(table.rectForRowAtIndexPath({1, 0}).height(), 50);
    const std::vector<std::string> titles = {"Chatbot",      "Automatic Recording", "Robot text display",
                                             "Answers stored", "Speech output",    "Voice Type",
                                             "Speech rate"};
    // The position tells the background where its row lies in the section: 0 for the first, 1 for
    // those between, 2 for the last. The lone row of section 1 gets 3.
    const std::vector<int> positions = {0, 1, 1, 1, 1, 1, 2};
    for (int row = 0; row < 7; ++row) {
        auto shown = cell(*screen, 0, row);
        EXPECT_EQ(shown->textLabel()->text(), titles[std::size_t(row)]);
        EXPECT_EQ(shown->reuseIdentifier(), "SettingsIdentifier");
        auto background = std::dynamic_pointer_cast<CustomCellBackgroundView>(shown->backgroundView());
        ASSERT_TRUE(background);
        EXPECT_EQ(background->position(), positions[std::size_t(row)]) << row;
        EXPECT_FLOAT_EQ(background->fillColor().alpha, 0.35f);
        EXPECT_EQ(background->borderColor().alpha, 0);
    }
    auto deletion = cell(*screen, 1, 0);
    EXPECT_EQ(deletion->textLabel()->text(), std::string(23, ' ') + "Delete History");
    EXPECT_EQ(std::dynamic_pointer_cast<CustomCellBackgroundView>(deletion->backgroundView())->position(), 3);
    EXPECT_EQ(deletion->textLabel()->font(), ui::Font::systemFontOfSize(15));
    EXPECT_NE(cell(*screen, 0, 0), cell(*screen, 0, 0)) << "cells are built afresh";
}

TEST_F(SettingsScreenTest, ControlsFollowTheSystemVersionComparedAsNumbers)
{
    auto before = screenOnVersion("6.1");
    auto custom = control<UICustomSwitch>(*before, 0);
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->frame(), ui::Rect(200, 11, 95, 27));
    // Left edges of the segmented controls in rows 4 to 6, gathered so that one comparison covers
    // all three.
    std::vector<float> xs;
    for (int row = 4; row < 7; ++row) {
        auto segments = control<ui::SegmentedControl>(*before, row);
        xs.push_back(segments->frame().minX());
        EXPECT_EQ(segments->frame().size, ui::Size(180, 30));
        EXPECT_EQ(segments->tintColor(), kSage);
        EXPECT_EQ(segments->segmentedControlStyle(), ui::SegmentedControlStyle::Bar);
    }
    EXPECT_EQ(xs, (std::vector<float>{132, 113, 113}));
    EXPECT_EQ(control<ui::SegmentedControl>(*before, 4)->autoresizingMask(), 5u);
    EXPECT_EQ(control<ui::SegmentedControl>(*before, 5)->autoresizingMask(), 0u);
    EXPECT_FALSE(before->myToolBar()->barTintColor());

    // 10.3 is the telling case: compared as text it sorts before 7.0, since '1' is less than '7',
    // and the screen would get the older controls.
    for (const char* version : {"7.0", "10.3"}) {
        auto after = screenOnVersion(version);
        auto system = control<ui::Switch>(*after, 2);
        ASSERT_TRUE(system) << version;
        EXPECT_EQ(system->frame().origin, ui::Point(240, 11));
        EXPECT_EQ(system->tintColor(), kSage);
        xs.clear();
        for (int row = 4; row < 7; ++row) {
            xs.push_back(control<ui::SegmentedControl>(*after, row)->frame().minX());
            EXPECT_EQ(control<ui::SegmentedControl>(*after, row)->tintColor(), ui::Color::whiteColor());
        }
        EXPECT_EQ(xs, (std::vector<float>{120, 120, 118}));
        EXPECT_EQ(after->myToolBar()->tintColor(), ui::Color::whiteColor());
        EXPECT_EQ(after->myToolBar()->barTintColor(), ui::Color::rgba(132.0f / 255, 169.0f / 255, 150.0f / 255, 1));
    }
}

TEST_F(SettingsScreenTest, EveryControlWritesItsSettingAtOnce)
{
    auto screen = screenOnVersion("7.0");
    // Set before the cell is requested, so the switch is built on and one tap must turn it off.
    settings().setChatEnabled(true);
    ui::tap(*control<ui::Switch>(*screen, 0), {5, 5});
    EXPECT_FALSE(settings().chatEnabled());
    ui::tap(*control<ui::Switch>(*screen, 1), {5, 5});
    // The starting value of this setting is not fixed here, so the stored result is compared with
    // a freshly built switch instead of a constant.
    EXPECT_EQ(settings().interactionAutomatic(), control<ui::Switch>(*screen, 1)->isOn());

    auto rate = control<ui::SegmentedControl>(*screen, 6);
    // The tap at x = 170 lands in the segment with index 2, and that index is itself the stored
    // rate.
    ui::tap(*rate, {170, 15});
    EXPECT_EQ(settings().speechRate(), 2);
    EXPECT_EQ(control<ui::SegmentedControl>(*screen, 6)->selectedSegmentIndex(), 2) << "a new cell shows it";

    foundation::LogCapture log;
    auto slider = control<ui::Slider>(*screen, 3);
    EXPECT_EQ(slider->frame(), ui::Rect(158, 10, 120, 20));
    EXPECT_EQ(slider->minimumValue(), 1);
    EXPECT_EQ(slider->maximumValue(), 10);
    // The fraction is dropped, not rounded: 3.7 is stored and shown as 3, where rounding would
    // give 4. The log line keeps the full value.
    slider->slideTo(3.7f);
    EXPECT_EQ(settings().maxQuestions(), 3);
    EXPECT_EQ(screen->countLabel()->text(), "3");
    EXPECT_EQ(screen->countLabel()->frame(), ui::Rect(280, 16, 20, 20));
    EXPECT_TRUE(log.contains("] Slider Value : 3.700000"));
}

TEST_F(SettingsScreenTest, AStoredValueOutsideTheSegmentsSelectsNone)
{
    auto screen = screenOnVersion("6.1");
    // One value lies above the segments and one below. Both are written before the cells are
    // requested, so the new controls have to cope with them while being built.
    settings().setSpeakEntireResult(7);
    settings().setSpeechRate(-1);
    EXPECT_EQ(control<ui::SegmentedControl>(*screen, 4)->selectedSegmentIndex(), ui::SegmentedControl::kNoSegment);
    EXPECT_EQ(control<ui::SegmentedControl>(*screen, 6)->selectedSegmentIndex(), ui::SegmentedControl::kNoSegment);
    EXPECT_EQ(settings().speakEntireResult(), 7) << "nothing is written until the user picks";
}

TEST_F(SettingsScreenTest, DeletingTheHistoryAsksFirstAndDoneClosesTheScreen)
{
    auto screen = screenOnVersion("6.1");
    // Selecting a row in section 0 must not raise the sheet.
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 3});
    EXPECT_TRUE(ui::Application::shared().visibleAlerts().empty());
    // Cancel goes first, while the event list is still empty; after a deletion the list would
    // already hold "clear" and the cancel check could not pass. Finding exactly one sheet on the
    // second pass also shows that the first was dismissed.
    for (const int button : {1, 0}) {
        screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {1, 0});
        ASSERT_EQ(ui::Application::shared().visibleAlerts().size(), 1u);
        auto sheet = std::dynamic_pointer_cast<ui::ActionSheet>(ui::Application::shared().visibleAlerts().front());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), "");
        EXPECT_EQ(sheet->buttonTitleAtIndex(0), "Delete History");
        EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
        EXPECT_EQ(sheet->buttonTitleAtIndex(1), "Cancel");
        EXPECT_EQ(sheet->numberOfButtons(), 2);
        sheet->tapButtonAtIndex(button);
        EXPECT_EQ(opener.events, button == 1 ? std::vector<std::string>{} : std::vector<std::string>{"clear"});
    }
    screen->doneButton()->trigger();
    EXPECT_EQ(opener.events, (std::vector<std::string>{"clear", "done"}));
}

TEST_F(SettingsScreenTest, OnTheIPadTheToolbarLosesItsLastItem)
{
    // The phone screen is loaded before the device changes, so its toolbar keeps the full set of
    // items to compare with.
    auto phone = screenOnVersion("6.1");
    useDevice(ui::DeviceFacts::pad());
    SettingsViewController pad;
    pad.view();
    EXPECT_EQ(pad.myToolBar()->items().size() + 1, phone->myToolBar()->items().size());
    EXPECT_EQ(pad.height(), 420);
    EXPECT_TRUE(pad.prefersStatusBarHidden());
}

TEST_F(SettingsScreenTest, TheCustomSwitchFlipsOnATapAndPlacesItsWords)
{
    // Only the origin of the requested frame is kept: 300 by 300 becomes 95 by 27. The clipping
    // view is inset by 4 at the sides and 2 above and below, giving 87 by 23.
    UICustomSwitch custom({10, 20, 300, 300});
    EXPECT_EQ(custom.frame(), ui::Rect(10, 20, 95, 27));
    EXPECT_EQ(custom.clippingView()->frame(), ui::Rect(4, 2, 87, 23));
    EXPECT_EQ(custom.leftLabel()->text(), "l");
    EXPECT_EQ(custom.rightLabel()->text(), "O");
    int changes = 0;
    custom.addTarget([&changes](ui::Control&) { ++changes; }, ui::ControlEventValueChanged);

    // Counted from here: animations another test left behind stay counted.
    ui::tap(custom, {40, 10});
    EXPECT_TRUE(custom.isOn());
    EXPECT_EQ(custom.value(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(animationsInFlight(), 1);
    // Moving the virtual clock by 0.2 seconds completes the animation without any real waiting.
    clock_->advance(0.2);
    EXPECT_EQ(animationsInFlight(), 0);

    // Off, with the bundle's 40-point thumb: d = 55, so the words sit at
    // 0 - 55 - 4 and 95 - 59.
    custom.setOn(false);
    EXPECT_EQ(custom.leftLabel()->frame(), ui::Rect(-59, 0, 55, 23));
    EXPECT_EQ(custom.rightLabel()->frame(), ui::Rect(36, 0, 55, 23));
    // From off, a drag ending at 0.3, short of the middle, still turns the switch on. The count
    // goes from 1 to 2, so the setOn(false) call above raised no change event.
    custom.dragThumbTo(0.3f);
    EXPECT_TRUE(custom.isOn());
    EXPECT_EQ(changes, 2);

    // The image checks below compare pointers, so they tell whether a new image was made, not
    // whether two images look alike.
    const std::shared_ptr<ui::Image> track = custom.minimumTrackImage();
    custom.setTintColor(ui::Color::redColor());
    EXPECT_NE(custom.minimumTrackImage(), track);
    const std::shared_ptr<ui::Image> tinted = custom.minimumTrackImage();
    custom.setTintColor(ui::Color::redColor());
    EXPECT_EQ(custom.minimumTrackImage(), tinted) << "the same colour retints nothing";
    EXPECT_EQ(UICustomSwitch::imageTintedWithColor(track, std::nullopt), track);
    auto named = UICustomSwitch::switchWithLeftTextAndRight("Yes", "No");
    EXPECT_EQ(named->leftLabel()->text(), "Yes");
    EXPECT_EQ(named->rightLabel()->text(), "No");
}

}  // namespace
}  // namespace quorva::test
