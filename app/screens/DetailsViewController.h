#pragma once
// The tablet's conversation screen: the phone's screen with the tablet's
// differences (it asks isPadScreen()), the settings in a popover, a splash
// that follows the orientation, and the few operations only the tablet has.

#include "app/screens/PondraWolframViewController.h"
#include "Frameworks/ui/BarButtonItem.h"
#include "Frameworks/ui/PopoverController.h"
#include "Frameworks/ui/Toolbar.h"

#include <memory>
#include <string>

namespace quorva {

class DetailsViewController final : public PondraWolframViewController, public ui::PopoverControllerDelegate {
public:
    static constexpr const char* kClosePlaceDetailNotification = "CLOSE_IPAD_PLACE_DETAIL_VIEW";
    static ui::Rect portraitSplashFrame() { return {0, 0, 768, 1004}; }
    static ui::Rect landscapeSplashFrame() { return {0, 0, 1024, 748}; }

    DetailsViewController();
    ~DetailsViewController() override;

    std::string className() const override { return "DetailsViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void willRotateToInterfaceOrientationDuration(ui::InterfaceOrientation orientation, double duration) override;

    // The settings button opens the popover.
    void settingsButtonClicked() override;
    void showpopOver();
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;
    // Every row's header draws itself again.
    void refreshHeaderView();
    void closeIpadPlaceDetailView();
    // The recorder's report that it could not reach the network.
    void connectionFailure();

    // Kept for the split view's popover button; nothing calls them.
    void showRootPopoverButtonItem(const std::shared_ptr<ui::BarButtonItem>& item);
    void invalidateRootPopoverButtonItem(const std::shared_ptr<ui::BarButtonItem>& item);
    // While a follow-up waits, its row leaves the history.
    void selectedAnotherContext();

    const std::shared_ptr<ui::PopoverController>& popOverController() const { return popOverController_; }
    const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }
    const std::shared_ptr<ui::BarButtonItem>& barButton() const { return barButton_; }

private:
    // The portrait or the landscape splash, as the orientation asks.
    void showSplash(bool landscape);

    std::shared_ptr<ui::PopoverController> popOverController_;
    std::shared_ptr<ui::Toolbar> toolbar_ = std::make_shared<ui::Toolbar>();
    std::shared_ptr<ui::BarButtonItem> barButton_;
};

}  // namespace quorva
