/*
 * Checks the action views shown inside a display cell: text, time, date and selection list. A view
 * is given its output or candidates, then refresh lays it out, sizes it and reports to the
 * delegate that it has loaded. Taps on Done or on a row come back to the same delegate as input
 * values. Sizes depend on the current device, which a case therefore sets before it creates the
 * view.
 */
#include "app/dialog/ContactWrapper.h"
#include "app/dialog/IMusicFinder.h"
#include "app/screens/ContextDisplayCell.h"
#include "app/screens/DateContextViewController.h"
#include "app/screens/DummyContextDisplayViewController.h"
#include "app/screens/GenericActionsViewController.h"
#include "app/screens/IContextDisplayViewLoadedDelegate.h"
#include "app/screens/SelectionListViewController.h"
#include "app/screens/TimeContextViewController.h"
#include "tests/app/screens/ScreensTestSupport.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/ui/TableViewCell.h"
#include "Frameworks/ui/Touch.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

// Stands in for the cell that hosts a view, counting its reports and keeping the values delivered
// in order.
class RecordingCell : public IContextDisplayViewLoadedDelegate {
public:
    void displayViewDidRefresh() override { ++refreshes; }
    void finishedLoadingContext() override { ++loads; }
    void displayViewDidProvideInput(const foundation::Value& input) override { inputs.push_back(input); }
    int refreshes = 0;
    int loads = 0;
    std::vector<foundation::Value> inputs;
};

// A music collection reduced to its title, which is what the list shows for it.
class Song : public IMediaItemCollection {
public:
    explicit Song(std::string title) : title_(std::move(title)) {}
    std::optional<std::string> representativeItemTitle() const override { return title_; }

private:
    std::string title_;
};

// Measures with the 17 point system font and word wrapping, in a height too large to limit the
// result. Expected sizes thus follow the font's real metrics instead of fixed numbers.
float wrappedHeight(const std::string& text, float width)
{
    return ui::measureText(text, {ui::Font::systemFontOfSize(17), ui::LineBreakMode::WordWrap}, {width, 9999}).height;
}

TEST_F(ScreensTest, AGenericViewWithoutOutputIsThreePointsHighAndStillLoads)
{
    GenericActionsViewController view;
    RecordingCell cell;
    view.setDelegate(&cell);
    foundation::LogCapture log;
    view.refresh();
    // An empty text adds no height, leaving the 3 points that are added below any text.
    EXPECT_EQ(view.view()->frame(), ui::Rect(14, 0, 280, 3));
    EXPECT_EQ(view.heightOfView(), 3);
    EXPECT_EQ(view.displayLabel()->text(), "");
    EXPECT_EQ(cell.loads, 1);
    EXPECT_TRUE(log.contains("] Display string : "));
}

TEST_F(ScreensTest, ALongTextWrapsAndGrowsTheView)
{
    GenericActionsViewController view;
    const std::string text = "  I could not find   anybody called Zebedee in your contacts, so please tell me "
                             "the name once more or say cancel to stop.";
    view.addContextOutput(foundation::Value(text));
    foundation::LogCapture log;
    view.refresh();
    // The height is measured from the text as given, with its repeated blanks, while the label
    // shows it with the blanks trimmed and collapsed.
    const float t = wrappedHeight(text, 280);
    EXPECT_GT(t, 2 * wrappedHeight("I", 280)) << "the text takes several lines";
    EXPECT_EQ(view.view()->frame(), ui::Rect(14, 0, 280, t + 3));
    EXPECT_EQ(view.displayLabel()->frame(), ui::Rect(14, 0, 280, t + 3));
    EXPECT_EQ(view.displayLabel()->text().substr(0, 20), "I could not find any");
    EXPECT_TRUE(log.contains("] Display string : I could not find anybody"));
    EXPECT_EQ(view.displayLabel()->numberOfLines(), 0);
    // Without a string the result is the bare margin of 10; with one, the height of the wrapped
    // text comes on top.
    EXPECT_EQ(view.findHeightOfLabelWithString(std::nullopt), 10);
    EXPECT_GT(view.findHeightOfLabelWithString(text), 10 + wrappedHeight("I", 280));

    // The newest output decides: the earlier text is not shown again when the number has none to
    // offer.
    view.addContextOutput(foundation::Value(42));
    view.refresh();
    EXPECT_EQ(view.displayLabel()->text(), "") << "output that is no text shows nothing";
}

TEST_F(ScreensTest, OnTheIPadActionViewsAreWiderAndLoadTall)
{
    useDevice(ui::DeviceFacts::pad());
    GenericActionsViewController view;
    EXPECT_EQ(view.view()->frame().height(), 830);
    view.refresh();
    EXPECT_EQ(view.view()->frame().width(), 740);
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeRight);
    // The new orientation takes effect on the next refresh, which narrows the view from 740 to
    // 680.
    view.refresh();
    EXPECT_EQ(view.view()->frame().width(), 680);
    EXPECT_TRUE(view.prefersStatusBarHidden());
    EXPECT_FALSE(view.shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));
}

TEST_F(ScreensTest, TheTimeViewsDoneSitsFifteenPointsBelowItsPicker)
{
    TimeContextViewController view;
    view.addContextOutput(foundation::Value("When should I wake you?"));
    foundation::LogCapture log;
    view.refresh();
    const ui::Rect label = view.displayLabel()->frame();
    const ui::Rect picker = view.alarmTime()->frame();
    const ui::Rect done = view.doneButton()->frame();
    EXPECT_EQ(picker.minY(), label.maxY() + 15);
    EXPECT_EQ(done.minY(), picker.maxY() + 15);
    // The view ends exactly at the lower edge of Done, with no margin below it.
    EXPECT_EQ(view.view()->frame().height(), done.maxY());
    EXPECT_TRUE(log.contains("] datePickerFrame.origin.x = 0.000000 displayLabel.frame.size.width = 280.000000 "));
}

TEST_F(ScreensTest, TheDateViewKeepsItsNibsGapAndDeliversTheMomentItLoaded)
{
    DateContextViewController view;
    RecordingCell cell;
    view.setDelegate(&cell);
    // The picker takes the current moment when the view loads. Reading the clock just before and
    // after gives the bounds for the value delivered later, without needing an exact time.
    const foundation::Date before = foundation::Date::now();
    view.view();
    const foundation::Date after = foundation::Date::now();
    // Read before refresh moves anything: the gap comes from the loaded layout, and refresh must
    // keep it while it shifts the picker and the button.
    const float gap = view.paddingBetweenDatePickerAndDoneButton();
    EXPECT_EQ(gap, 10);
    view.refresh();
    EXPECT_EQ(view.myDatePicker()->frame().minY(), view.displayLabel()->frame().maxY() + 15);
    EXPECT_EQ(view.doneButton()->frame().minY(), view.myDatePicker()->frame().maxY() + gap);

    ui::tapView(*view.doneButton());
    ASSERT_EQ(cell.inputs.size(), 1u);
    const foundation::Date* delivered = cell.inputs[0].date();
    ASSERT_TRUE(delivered);
    EXPECT_GE(*delivered, before);
    EXPECT_LE(*delivered, after);

    // After the picker is turned, Done delivers the chosen date in place of the loading time.
    view.myDatePicker()->turnTo(foundation::Date::withTimeIntervalSince1970(1000));
    ui::tapView(*view.doneButton());
    EXPECT_EQ(cell.inputs.back(), foundation::Value(foundation::Date::withTimeIntervalSince1970(1000)));
}

// Makes people called "Person 1", "Person 2" and so on, so a row's number and its name can be
// checked against each other.
foundation::Array contacts(int count)
{
    foundation::Array list;
    for (int i = 0; i < count; ++i)
        list.emplace_back(std::make_shared<ContactWrapper>(
            std::make_shared<const contacts::Person>("Person", std::to_string(i + 1)), ContactWrapper::kPhoneNumbers));
    return list;
}

// Reads the name label by its tag. The row must exist, as the cell is used without a check.
std::string nameShown(SelectionListViewController& list, int row)
{
    ui::TableViewCell* cell = list.tableView()->cellForRowAtIndexPath({0, row});
    return static_cast<ui::Label*>(cell->viewWithTag(SelectionListViewController::kNumberLabelTag))->text();
}

TEST_F(ScreensTest, AContactListShowsSevenRowsOnThePhone)
{
    SelectionListViewController list;
    RecordingCell cell;
    list.setDelegate(&cell);
    list.setDataSourceArray(contacts(8));
    list.refresh();
    const float rowHeight = list.tableView()->rowHeight();
    // The height is that of the seven rows shown, not of all eight candidates.
    EXPECT_EQ(list.view()->frame(), ui::Rect(14, 0, 280, 7 * rowHeight));
    ASSERT_EQ(list.tableView()->numberOfRowsInSection(0), 7);
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(list.tableView()->cellForRowAtIndexPath({0, row})->textLabel()->text(), std::to_string(row + 1));
    EXPECT_EQ(nameShown(list, 6), "Person 7");
    ui::TableViewCell& first = *list.tableView()->cellForRowAtIndexPath({0, 0});
    EXPECT_EQ(first.style(), ui::TableViewCellStyle::Value2);
    EXPECT_EQ(first.reuseIdentifier(), "Cell");
    EXPECT_EQ(first.selectionStyle(), ui::TableViewCellSelectionStyle::Gray);
    EXPECT_EQ(first.viewWithTag(12)->frame(), ui::Rect(30, 8, 260, 25));
    EXPECT_EQ(cell.loads, 1);

    // Row 7 has no cell to tap, so the table's callback is called directly to show that the limit
    // holds for the pick as well.
    list.tableViewDidSelectRowAtIndexPath(*list.tableView(), {0, 7});
    EXPECT_TRUE(cell.inputs.empty()) << "the eighth candidate cannot be picked";
    ui::tapView(*list.tableView()->cellForRowAtIndexPath({0, 2}));
    ASSERT_EQ(cell.inputs.size(), 1u);
    // Comparing the objects shows that the candidate itself is delivered, not its name or row
    // number.
    EXPECT_EQ(cell.inputs[0].object(), list.dataSourceArray()[2].object());
}

TEST_F(ScreensTest, ListSizesFollowTheDeviceAndTheCandidates)
{
    useDevice(ui::DeviceFacts::pad());
    SelectionListViewController padList;
    padList.setDataSourceArray(contacts(20));
    padList.refresh();
    // The tablet stops at 15 rows where the phone stops at 7, so five of the 20 candidates are
    // left out.
    EXPECT_EQ(padList.tableView()->numberOfRowsInSection(0), 15);
    EXPECT_EQ(padList.view()->frame().width(), 740);

    useDevice(ui::DeviceFacts::phone());
    SelectionListViewController empty;
    empty.refresh();
    // An empty list still takes up the height of one row, although its table has none.
    EXPECT_EQ(empty.view()->frame().height(), empty.tableView()->rowHeight());
    EXPECT_EQ(empty.tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(ScreensTest, PickingASongDeliversTheCollectionAndOtherListsDeliverNothing)
{
    SelectionListViewController songs;
    RecordingCell cell;
    songs.setDelegate(&cell);
    // The type decides how a candidate is read for its label, so it is set before refresh builds
    // the rows.
    songs.setSelectionListType(SelectionListViewController::kMusic);
    songs.setDataSourceArray({foundation::Value(std::make_shared<Song>("Blue")),
                              foundation::Value(std::make_shared<Song>("Green"))});
    songs.refresh();
    EXPECT_EQ(nameShown(songs, 1), "Green");
    ui::tapView(*songs.tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_EQ(cell.inputs.size(), 1u);
    EXPECT_EQ(cell.inputs[0].object(), songs.dataSourceArray()[1].object());

    SelectionListViewController strings;
    strings.setDelegate(&cell);
    strings.setSelectionListType(SelectionListViewController::kStrings);
    // The second candidate does not match the type. Its row is still made, with a blank name.
    strings.setDataSourceArray({foundation::Value("alpha"), foundation::Value(std::make_shared<Song>("wrong kind"))});
    strings.refresh();
    EXPECT_EQ(nameShown(strings, 0), "alpha");
    EXPECT_EQ(nameShown(strings, 1), "") << "a candidate of the wrong kind leaves the label untouched";
    ui::tapView(*strings.tableView()->cellForRowAtIndexPath({0, 0}));
    // The recorder is shared with the song list, so the count of 1 is that list's pick.
    EXPECT_EQ(cell.inputs.size(), 1u) << "a type-1 pick sends nothing";

    SelectionListViewController unknown;
    // A type the list does not know still gives a row, but no name, even for a plain string.
    unknown.setSelectionListType(5);
    unknown.setDataSourceArray({foundation::Value("alpha")});
    unknown.refresh();
    EXPECT_EQ(nameShown(unknown, 0), "");
}

TEST_F(ScreensTest, AFrozenListTakesNoTouchesAndTheDummyNeverLoads)
{
    ui::View root({0, 0, 320, 480});
    SelectionListViewController list;
    RecordingCell cell;
    list.setDelegate(&cell);
    list.setDataSourceArray(contacts(2));
    list.refresh();
    root.addSubview(list.view());
    // The same tap would deliver the first contact if the list were not frozen.
    list.disableUserInteractions();
    ui::tapView(*list.tableView()->cellForRowAtIndexPath({0, 0}));
    EXPECT_TRUE(cell.inputs.empty());

    DummyContextDisplayViewController dummy;
    dummy.setDelegate(&cell);
    dummy.refresh();
    dummy.adaptToOrientationChange();
    // The one load was reported by the list's refresh above. Neither refreshing the dummy nor
    // turning it adds another.
    EXPECT_EQ(cell.loads, 1) << "only the list reported loaded";
}

}  // namespace
}  // namespace quorva::test
