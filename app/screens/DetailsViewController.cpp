/*
 * Keeps the tablet screen's extras in step with outside events. One image view, installed in
 * viewDidLoad, is given its picture and frame by showSplash on load, on appearing and on rotation.
 * The settings button leads to showpopOver, and the popover's dismissal comes back here because
 * the screen is its delegate. A close notification dismisses what the key window's root controller
 * presents, and selectedAnotherContext edits the model's row list in place.
 */
#include "app/screens/DetailsViewController.h"

#include "app/dialog/Constants.h"
#include "app/dialog/Model.h"
#include "app/screens/ContextHeaderView.h"
#include "app/screens/DisplayObject.h"
#include "app/screens/SettingsViewController.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Image.h"
#include "Frameworks/ui/NavigationController.h"
#include "Frameworks/ui/TextView.h"
#include "Frameworks/ui/Window.h"

#include <algorithm>

namespace quorva {

namespace {

// 2 for flexible width plus 16 for flexible height.
constexpr unsigned kFlexibleWidthAndHeight = 18;

bool statusBarIsLandscape()
{
    return ui::isLandscape(ui::Application::shared().statusBarOrientation());
}

}  // namespace

DetailsViewController::DetailsViewController() : PondraWolframViewController(PadScreen{}, "DetailsViewController")
{
    setTitle("Quorva");
}

// popOverController() hands out shared ownership, so the popover may outlive this screen and must
// not keep it as its delegate.
DetailsViewController::~DetailsViewController()
{
    if (popOverController_)
        popOverController_->setDelegate(nullptr);
}

void DetailsViewController::viewDidLoad()
{
    PondraWolframViewController::viewDidLoad();
    if (ui::NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // The callback captures this, so the registration kept in observers() must not outlast the
    // screen.
    observers().push_back(foundation::NotificationCenter::defaultCenter().addObserver(
        kClosePlaceDetailNotification, nullptr, [this](const foundation::Notification&) { closeIpadPlaceDetailView(); }));
    auto splash = std::make_shared<ui::ImageView>();
    splash->setAutoresizingMask(kFlexibleWidthAndHeight);
    // showSplash reads the view back through splashImageView() and does nothing while it is null,
    // so the view is stored first.
    setSplashImageView(splash);
    showSplash(statusBarIsLandscape());
}

void DetailsViewController::viewWillAppear(bool animated)
{
    PondraWolframViewController::viewWillAppear(animated);
    showSplash(statusBarIsLandscape());
}

void DetailsViewController::willRotateToInterfaceOrientationDuration(ui::InterfaceOrientation orientation, double)
{
    // The orientation passed in is the one being turned to; the status bar may still report the
    // old one.
    showSplash(ui::isLandscape(orientation));
}

void DetailsViewController::showSplash(bool landscape)
{
    const std::shared_ptr<ui::ImageView>& splash = splashImageView();
    // Appearing may be announced before the view has loaded.
    if (!splash)
        return;
    splash->setImage(ui::Image::imageNamed(landscape ? "Default-Landscape.png" : "Default-Portrait.png"));
    splash->setFrame(landscape ? landscapeSplashFrame() : portraitSplashFrame());
}

void DetailsViewController::settingsButtonClicked()
{
    showpopOver();
}

void DetailsViewController::showpopOver()
{
    auto settings = std::make_shared<SettingsViewController>("SettingsViewController");
    settings->setDelegate(this);
    // The replaced popover could otherwise still report its dismissal here after the new one is
    // up.
    if (popOverController_)
        popOverController_->setDelegate(nullptr);
    popOverController_ = std::make_shared<ui::PopoverController>(settings);
    popOverController_->setDelegate(this);
    popOverController_->setPopoverContentSize({settings->view()->frame().width(), settings->height()});
    popOverController_->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
        settingsButton()->frame(), *view(), ui::PopoverArrowDirectionDown, true);
}

void DetailsViewController::popoverControllerDidDismissPopover(ui::PopoverController&)
{
    doneWithModalViewController();
}

// Rows that are not a DisplayObject fail the cast and are passed over.
void DetailsViewController::refreshHeaderView()
{
    for (const std::shared_ptr<IDisplayObject>& item : model()->displayObjects())
        if (const auto row = std::dynamic_pointer_cast<DisplayObject>(item))
            row->headerView()->headerTextView()->setNeedsDisplay();
}

void DetailsViewController::closeIpadPlaceDetailView()
{
    if (ui::Window* window = ui::Application::shared().keyWindow())
        if (const std::shared_ptr<ui::ViewController>& root = window->rootViewController())
            root->dismissViewController(true);
}

void DetailsViewController::connectionFailure()
{
    Constants::showAlertWithMessage("Sorry", "No Internet Connection");
}

void DetailsViewController::showRootPopoverButtonItem(const std::shared_ptr<ui::BarButtonItem>& item)
{
    barButton_ = item;
    std::vector<std::shared_ptr<ui::BarButtonItem>> items = toolbar_->items();
    // items is a copy, so the toolbar changes only through setItems. Three items become four, and
    // a repeated call then finds four and adds nothing.
    if (items.size() <= 3) {
        items.insert(items.begin(), item);
        toolbar_->setItems(items);
    }
    APP_LOG("[itemsArray count] = %d", static_cast<int>(items.size()));
}

void DetailsViewController::invalidateRootPopoverButtonItem(const std::shared_ptr<ui::BarButtonItem>& item)
{
    std::vector<std::shared_ptr<ui::BarButtonItem>> items = toolbar_->items();
    std::erase(items, item);
    toolbar_->setItems(items);
}

void DetailsViewController::selectedAnotherContext()
{
    if (quorvaDisplayState() != 1)
        return;
    // rows refers to the model's own list, so pop_back shortens the history itself. With rows A
    // and B, B goes and A becomes current; with only A, the current row becomes null.
    auto& rows = model()->displayObjects();
    if (!rows.empty())
        rows.pop_back();
    model()->setCurrentDisplayObject(rows.empty() ? nullptr : rows.back());
}

}  // namespace quorva
