/*
 * Declares a view controller that is its own table data source, table delegate and action sheet
 * delegate, so the table asks it for rows and a sheet can report its button back to it. Private
 * helpers put a switch, a slider or segments into a cell, and the public handlers each receive the
 * control that sent the change. Stored preferences are passed to the row builder as a reference
 * instead of being kept as a member. The layout numbers, the controls and the delegate are the
 * state that the methods share.
 */
#pragma once
// The settings screen: one table of the stored preferences, each control
// writing its setting the moment it changes, and a row that deletes the
// conversation history after a confirmation. The screen tells its delegate
// when it is done and when the history is to be deleted.

#include "app/screens/IModalViewControllerDelegate.h"
#include "Frameworks/ui/ActionSheet.h"
#include "Frameworks/ui/BarButtonItem.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/TableView.h"
#include "Frameworks/ui/TableViewDataSource.h"
#include "Frameworks/ui/TableViewDelegate.h"
#include "Frameworks/ui/Toolbar.h"
#include "Frameworks/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class Control;
class TableViewCell;
}  // namespace ui

namespace quorva {

// A forward declaration is enough while the class is only named by reference here. Code that reads
// a preference needs the full header.
class Settings;

class SettingsViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::ActionSheetDelegate {
public:
    // Sections count from zero, so with two sections this is the last one. It has to stay below
    // the count that numberOfSectionsInTableView returns.
    static constexpr int kHistorySection = 1;

    explicit SettingsViewController(std::string nibName = "SettingsViewController");
    ~SettingsViewController() override;

    std::string className() const override { return "SettingsViewController"; }
    void loadView() override;
    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

    void versionSupport();
    // The height of the iPad's popover.
    float height() const { return 420; }

    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    bool respondsToSelector(const std::string& selector) const override;
    // Both arguments are ignored, so a control added to a cell has to fit in 50 points whatever
    // its section or row.
    float tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;
    void doneButtonClicked();

    // The change handlers from here to speechRateSegmentClicked share one signature, which lets
    // addSwitch accept them as member pointers. A handler with another signature would no longer
    // fit.
    void chatBotSettingsChanged(ui::Control& sender);
    void automaticRecordingSettingsChanged(ui::Control& sender);
    void displayRobotSupportLabelSettingsChanged(ui::Control& sender);
    void historyCountChanged(ui::Control& sender);
    void segmentClicked(ui::Control& sender);
    void ttsServiceProviderSegmentClicked(ui::Control& sender);
    void speechRateSegmentClicked(ui::Control& sender);

    // Not retained: the opening screen clears it before it goes.
    IModalViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(IModalViewControllerDelegate* delegate) { delegate_ = delegate; }
    int rowCount() const { return rowCount_; }
    int middleRowUpperLimit() const { return middleRowUpperLimit_; }
    // This accessor and the three below return references to the members. Copy the shared pointer
    // to keep a view beyond the life of this controller.
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Toolbar>& myToolBar() const { return myToolBar_; }
    const std::shared_ptr<ui::BarButtonItem>& doneButton() const { return doneButton_; }
    const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }

    // From 7 the system's own switch, tints and colours.
    static bool systemIsSevenOrLater();

private:
    void addControl(ui::TableViewCell& cell, int row, const Settings& settings);
    // The handler is a member function pointer, so the same helper can wire different switch rows.
    // Calling it takes an instance as well as the control.
    void addSwitch(ui::TableViewCell& cell, bool on, void (SettingsViewController::*handler)(ui::Control&));
    void addSlider(ui::TableViewCell& cell, int value);
    void addSegments(ui::TableViewCell& cell, int row, std::int64_t selected);
    int backgroundPosition(const ui::IndexPath& path) const;

    int rowCount_ = 0;
    int middleRowUpperLimit_ = 0;
    // The view pointers start out empty, so their accessors can return null until the controls
    // have been built.
    std::shared_ptr<ui::BarButtonItem> doneButton_;
    std::shared_ptr<ui::Toolbar> myToolBar_;
    std::shared_ptr<ui::TableView> tableView_;
    // Starts as null and may be set back to null, so check it before each call.
    IModalViewControllerDelegate* delegate_ = nullptr;
    std::shared_ptr<ui::Label> countLabel_;
};

}  // namespace quorva
