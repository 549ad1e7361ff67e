/*
 * Shows the stored settings as a grouped table with a control in each settings row, and writes a
 * change straight back to the settings of the current model. Cells are built on demand from the
 * stored values; the row number decides the kind of control and its handler, and the handler reads
 * its sender and stores the result through writeSetting. Without a current model the rows keep
 * their titles but get no controls, and writes are dropped. Clearing the history and closing the
 * screen are left to the delegate, which is first asked whether it responds.
 */
#include "app/screens/SettingsViewController.h"

#include "app/dialog/IDeviceCapabilities.h"
#include "app/dialog/Model.h"
#include "app/dialog/Settings.h"
#include "app/host/AppController.h"
#include "app/screens/CustomCellBackgroundView.h"
#include "app/screens/UICustomSwitch.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/Image.h"
#include "Frameworks/ui/SegmentedControl.h"
#include "Frameworks/ui/Slider.h"
#include "Frameworks/ui/Switch.h"
#include "Frameworks/ui/TableViewCell.h"

#include <array>
#include <vector>

namespace quorva {

namespace {

constexpr float kSettingsToolbarHeight = 44;

// Indexed by row number, so the order has to match the cases in addControl, and the length the row
// count set in versionSupport.
const std::array<const char*, 7> kRowTitles = {
    "Chatbot",        "Automatic Recording", "Robot text display", "Answers stored",
    "Speech output", "Voice Type",          "Speech rate",
};
// The words are pushed to the middle of the deletion row.
constexpr const char* kDeleteHistoryTitle = "                       Delete History";

ui::Color sage(float alpha)
{
    return ui::Color::rgba(132.0f / 255, 169.0f / 255, 150.0f / 255, alpha);
}

ui::Color cellFill(float alpha)
{
    return ui::Color::rgba(23.0f / 255, 88.0f / 255, 66.0f / 255, alpha);
}

// The model is looked up at each call and not kept, so a replaced model is picked up by the next
// read or write.
std::shared_ptr<Settings> currentSettings()
{
    const std::shared_ptr<Model> model = AppController::currentModel();
    return model ? model->settings() : nullptr;
}

// Runs setter on the current settings, or not at all when there are none. The handlers read their
// control before this call, so the setter carries a plain value and not the control.
template <class Setter>
void writeSetting(Setter setter)
{
    if (const std::shared_ptr<Settings> settings = currentSettings())
        setter(*settings);
}

// addSwitch creates one of two unrelated switch types depending on the system version, so both are
// tried here. A control of another type counts as off.
bool isOn(const ui::Control& sender)
{
    if (const auto* custom = dynamic_cast<const UICustomSwitch*>(&sender))
        return custom->isOn();
    if (const auto* system = dynamic_cast<const ui::Switch*>(&sender))
        return system->isOn();
    return false;
}

// A sender that is not a segmented control is reported as no selection rather than as segment 0.
int selectedIndex(const ui::Control& sender)
{
    const auto* segments = dynamic_cast<const ui::SegmentedControl*>(&sender);
    return segments ? segments->selectedSegmentIndex() : ui::SegmentedControl::kNoSegment;
}

}  // namespace

SettingsViewController::SettingsViewController(std::string nibName) : ui::ViewController(std::move(nibName)) {}

SettingsViewController::~SettingsViewController()
{
    // The root view also holds the table, so it may live on after this object. Clearing the
    // pointers keeps it from calling a destroyed data source or delegate.
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
}

bool SettingsViewController::systemIsSevenOrLater()
{
    // Compared as numbers because plain text order would put "10.0" before "7.0". Equal versions
    // count as well, hence the test for anything but Ascending.
    return foundation::compare(IDeviceCapabilities::current().systemVersion(), "7.0",
                               foundation::StringOptions::Numeric) != foundation::ComparisonResult::Ascending;
}

void SettingsViewController::loadView()
{
    const ui::Rect screen = ui::Device::screenBounds();
    auto root = std::make_shared<ui::View>(screen);
    root->setBackgroundColor(ui::Color::rgba(0.11f, 0.2f, 0.16f));
    myToolBar_ = std::make_shared<ui::Toolbar>(ui::Rect(0, 0, screen.width(), kSettingsToolbarHeight));
    doneButton_ = std::make_shared<ui::BarButtonItem>("Done", [this](ui::BarButtonItem&) { doneButtonClicked(); });
    // The flexible space pushes Done to the right edge. viewDidLoad relies on Done being the last
    // item.
    myToolBar_->setItems({std::make_shared<ui::BarButtonItem>(ui::BarButtonItem::flexibleSpace()), doneButton_});
    // The table takes the height the toolbar leaves: on a screen 480 high it starts at 44 and is
    // 436 high.
    tableView_ = std::make_shared<ui::TableView>(
        ui::Rect(0, kSettingsToolbarHeight, screen.width(), screen.height() - kSettingsToolbarHeight), ui::TableViewStyle::Grouped);
    tableView_->setBackgroundColor(ui::Color::clearColor());
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    root->addSubview(tableView_);
    root->addSubview(myToolBar_);
    setView(root);
}

void SettingsViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    // From version 7 on, the tint colour applies to the bar's buttons and the bar tint to the bar
    // itself, so both are set.
    if (systemIsSevenOrLater()) {
        myToolBar_->setTintColor(ui::Color::whiteColor());
        myToolBar_->setBarTintColor(sage(1));
    }
    // Has to come before the reload below, which asks for the row count.
    versionSupport();
    if (ui::Device::isPad()) {
        std::vector<std::shared_ptr<ui::BarButtonItem>> items = myToolBar_->items();
        // Drops Done, the last item loadView put there, so on the iPad the bar keeps only the
        // flexible space.
        if (!items.empty())
            items.pop_back();
        myToolBar_->setItems(std::move(items));
    }
    tableView_->reloadData();
}

void SettingsViewController::versionSupport()
{
    // The two values belong together: rows run from 0 to 6, and the limit is the last row that is
    // still a middle one. Changing one without the other would give the wrong row the closing
    // background.
    rowCount_ = 7;
    middleRowUpperLimit_ = 5;
}

int SettingsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section)
{
    return section == 0 ? rowCount_ : 1;
}

bool SettingsViewController::respondsToSelector(const std::string& selector) const
{
    return selector == "tableView:heightForRowAtIndexPath:" || selector == "tableView:didSelectRowAtIndexPath:";
}

std::shared_ptr<ui::TableViewCell> SettingsViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                          const ui::IndexPath& path)
{
    // Never reused: a row shown again is built afresh from the stored setting.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "SettingsIdentifier");
    // Tested before the row number, since the history row is row 0 of its own section and would
    // otherwise take the first settings title.
    if (path.section == kHistorySection) {
        cell->textLabel()->setText(kDeleteHistoryTitle);
    } else if (path.row >= 0 && path.row < static_cast<int>(kRowTitles.size())) {
        cell->textLabel()->setText(kRowTitles[std::size_t(path.row)]);
        if (const std::shared_ptr<Settings> settings = currentSettings())
            addControl(*cell, path.row, *settings);
    }
    cell->textLabel()->setFont(ui::Font::systemFontOfSize(15));
    cell->textLabel()->setTextColor(ui::Color::whiteColor());
    cell->textLabel()->setBackgroundColor(ui::Color::clearColor());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto background = std::make_shared<CustomCellBackgroundView>();
    background->setPosition(backgroundPosition(path));
    background->setFillColor(cellFill(0.35f));
    // Alpha 0 makes the border invisible, so only the fill shows.
    background->setBorderColor(cellFill(0));
    cell->setBackgroundView(background);
    return cell;
}

int SettingsViewController::backgroundPosition(const ui::IndexPath& path) const
{
    if (path.section == kHistorySection)
        return CustomCellBackgroundView::kAlone;
    if (path.row == 0)
        return CustomCellBackgroundView::kFirst;
    // With a limit of 5, rows 1 to 5 are inner ones and row 6 is the last.
    return path.row > middleRowUpperLimit_ ? CustomCellBackgroundView::kLast : CustomCellBackgroundView::kInner;
}

void SettingsViewController::addControl(ui::TableViewCell& cell, int row, const Settings& settings)
{
    // The default case serves row 6, the highest row the caller lets through.
    switch (row) {
    case 0:
        addSwitch(cell, settings.chatEnabled(), &SettingsViewController::chatBotSettingsChanged);
        break;
    case 1:
        addSwitch(cell, settings.interactionAutomatic(), &SettingsViewController::automaticRecordingSettingsChanged);
        break;
    case 2:
        addSwitch(cell, settings.displayRobotSupportLabel(),
                  &SettingsViewController::displayRobotSupportLabelSettingsChanged);
        break;
    case 3:
        addSlider(cell, settings.maxQuestions());
        break;
    case 4:
        addSegments(cell, row, settings.speakEntireResult());
        break;
    case 5:
        addSegments(cell, row, settings.ttsServiceProvider());
        break;
    default:
        addSegments(cell, row, settings.speechRate());
        break;
    }
}

// The handler is a pointer to a member function, so the switch rows can share this code and differ
// only in what they store.
void SettingsViewController::addSwitch(ui::TableViewCell& cell, bool on,
                                       void (SettingsViewController::*handler)(ui::Control&))
{
    std::shared_ptr<ui::Control> control;
    if (systemIsSevenOrLater()) {
        auto system = std::make_shared<ui::Switch>();
        system->setTintColor(sage(0.4f));
        // Only the origin is replaced; the switch keeps the size it was created with.
        system->setFrame({{240, 11}, system->frame().size});
        system->setOn(on);
        control = system;
    } else {
        auto custom = std::make_shared<UICustomSwitch>();
        custom->setFrame({{200, 11}, custom->frame().size});
        custom->setOn(on);
        control = custom;
    }
    control->setBackgroundColor(ui::Color::clearColor());
    // Added after the stored state has been set, so building a row cannot run the handler and
    // write the setting back.
    control->addTarget([this, handler](ui::Control& sender) { (this->*handler)(sender); },
                       ui::ControlEventValueChanged);
    cell.contentView()->addSubview(control);
}

void SettingsViewController::addSlider(ui::TableViewCell& cell, int value)
{
    auto slider = std::make_shared<ui::Slider>(ui::Rect(158, 10, 120, 20));
    // The left 10 points of the picture stay unstretched as the track grows. If the picture is not
    // found, the slider keeps its standard track.
    if (const std::shared_ptr<ui::Image> track = ui::Image::imageNamed("greenslider.png"))
        slider->setMinimumTrackImage(track->stretchableImageWithLeftCapWidthTopCapHeight(10, 0));
    // Kept in a member so that historyCountChanged can update the number as the slider moves.
    // Building the row again replaces it with the new row's label.
    countLabel_ = std::make_shared<ui::Label>(ui::Rect(280, 16, 20, 20));
    countLabel_->setBackgroundColor(ui::Color::clearColor());
    countLabel_->setTextColor(ui::Color::whiteColor());
    countLabel_->setText(std::to_string(value));
    cell.addSubview(countLabel_);
    // The range is set before the value, so that a stored 8 is judged against 1 to 10 and not
    // against the range the slider started with.
    slider->setMaximumValue(10);
    slider->setMinimumValue(1);
    slider->setValue(float(value));
    slider->addTarget([this](ui::Control& sender) { historyCountChanged(sender); }, ui::ControlEventValueChanged);
    cell.contentView()->addSubview(slider);
}

void SettingsViewController::addSegments(ui::TableViewCell& cell, int row, std::int64_t selected)
{
    struct SegmentRow {
        std::vector<std::string> items;
        float xBefore7;
        float xFrom7;
        void (SettingsViewController::*handler)(ui::Control&);
    };
    // Built once and shared by all controllers, which works because the entries hold member
    // function pointers and nothing tied to one object.
    static const std::array<SegmentRow, 3> rows = {{
        {{"None", "Summary", "Full"}, 132, 120, &SettingsViewController::segmentClicked},
        {{"One", "Two"}, 113, 120, &SettingsViewController::ttsServiceProviderSegmentClicked},
        {{"Slow", "Normal", "Fast"}, 113, 118, &SettingsViewController::speechRateSegmentClicked},
    }};
    // Rows 4, 5 and 6 map to entries 0, 1 and 2. Another row would index outside the table, so
    // addControl must call this for those rows only.
    const SegmentRow& shown = rows[std::size_t(row - 4)];
    const bool seven = systemIsSevenOrLater();
    auto segments = std::make_shared<ui::SegmentedControl>(shown.items);
    segments->setBackgroundColor(ui::Color::clearColor());
    segments->setTintColor(seven ? ui::Color::whiteColor() : sage(0.4f));
    segments->setFrame({seven ? shown.xFrom7 : shown.xBefore7, 10, 180, 30});
    segments->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
    if (row == 4)
        segments->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin);
    // A stored value outside the control selects nothing.
    segments->setSelectedSegmentIndex(static_cast<int>(selected));
    // The lambda below takes its own copy of the pointer and binds it to this controller.
    auto handler = shown.handler;
    segments->addTarget([this, handler](ui::Control& sender) { (this->*handler)(sender); },
                        ui::ControlEventValueChanged);
    cell.contentView()->addSubview(segments);
}

void SettingsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    // Settings rows are worked through their controls, so a tap on the row itself matters only for
    // the history row.
    if (path.section != kHistorySection || path.row != 0)
        return;
    // Nothing is deleted yet. This object is the sheet's delegate, and the answer arrives in
    // actionSheetClickedButtonAtIndex.
    auto sheet = std::make_shared<ui::ActionSheet>("", this, "Cancel", "Delete History");
    sheet->showInView(*view());
}

void SettingsViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int index)
{
    // Index 0 is the destructive button, "Delete History"; with another index the history is left
    // alone.
    if (index == 0 && delegate_ && delegate_->respondsToSelector("clearHistory"))
        delegate_->clearHistory();
}

void SettingsViewController::doneButtonClicked()
{
    // The controller does not dismiss itself, so without a delegate that responds the button has
    // no effect.
    if (delegate_ && delegate_->respondsToSelector("doneWithModalViewController"))
        delegate_->doneWithModalViewController();
}

void SettingsViewController::chatBotSettingsChanged(ui::Control& sender)
{
    writeSetting([on = isOn(sender)](Settings& settings) { settings.setChatEnabled(on); });
}

void SettingsViewController::automaticRecordingSettingsChanged(ui::Control& sender)
{
    writeSetting([on = isOn(sender)](Settings& settings) { settings.setInteractionAutomatic(on); });
}

void SettingsViewController::displayRobotSupportLabelSettingsChanged(ui::Control& sender)
{
    writeSetting([on = isOn(sender)](Settings& settings) { settings.setDisplayRobotSupportLabel(on); });
}

void SettingsViewController::historyCountChanged(ui::Control& sender)
{
    const auto* slider = dynamic_cast<const ui::Slider*>(&sender);
    if (!slider)
        return;
    APP_LOG("Slider Value : %f", double(slider->value()));
    // The cast cuts the fraction: a slider at 7.9 stores and shows 7, and 10 is reached only at
    // the very end of the track.
    const int count = static_cast<int>(slider->value());
    writeSetting([count](Settings& settings) { settings.setMaxQuestions(count); });
    // The label exists only once the slider row has been built.
    if (countLabel_)
        countLabel_->setText(std::to_string(count));
}

void SettingsViewController::segmentClicked(ui::Control& sender)
{
    // The segment's index is the stored value: None is 0, Summary 1 and Full 2. addSegments
    // selects by the same number, so reordering its labels would change what stored values mean.
    writeSetting([index = selectedIndex(sender)](Settings& settings) { settings.setSpeakEntireResult(index); });
}

void SettingsViewController::ttsServiceProviderSegmentClicked(ui::Control& sender)
{
    // One is stored as 0 and Two as 1.
    writeSetting([index = selectedIndex(sender)](Settings& settings) { settings.setTtsServiceProvider(index); });
}

void SettingsViewController::speechRateSegmentClicked(ui::Control& sender)
{
    // Slow, Normal and Fast are stored as 0, 1 and 2.
    writeSetting([index = selectedIndex(sender)](Settings& settings) { settings.setSpeechRate(index); });
}

}  // namespace quorva
