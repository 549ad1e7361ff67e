/*
 * Holds the state shared across the app behind one mutex. Getters hand out copies taken under the
 * lock, so a model or window a caller holds stays alive after a setter replaces it. The overlay
 * maker and the pause hook are copied under the lock but called without it, because the mutex is
 * not recursive and either may call back into this class.
 */
#include "app/host/AppController.h"

#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/Window.h"

namespace quorva {

AppController& AppController::shared()
{
    // The model kept here leaves the notification centre as it goes, so the
    // centre is made first and outlives it when the process ends.
    foundation::NotificationCenter::defaultCenter();
    static AppController controller;
    return controller;
}

std::shared_ptr<Model> AppController::currentModel()
{
    return shared().theModel();
}

std::shared_ptr<Model> AppController::theModel() const
{
    std::lock_guard lock(mutex_);
    return theModel_;
}

void AppController::setTheModel(std::shared_ptr<Model> model)
{
    std::lock_guard lock(mutex_);
    theModel_ = std::move(model);
}

std::optional<Location> AppController::currentLocation() const
{
    std::lock_guard lock(mutex_);
    return currentLocation_;
}

void AppController::setCurrentLocation(std::optional<Location> location)
{
    std::lock_guard lock(mutex_);
    currentLocation_ = location;
}

std::shared_ptr<OverlayView> AppController::overlayView() const
{
    std::lock_guard lock(mutex_);
    return overlayView_;
}

void AppController::setOverlayView(std::shared_ptr<OverlayView> overlay)
{
    std::lock_guard lock(mutex_);
    overlayView_ = std::move(overlay);
}

// Installing a maker builds nothing; the overlay changes at the next provideOverlayView.
void AppController::setOverlayMaker(OverlayMaker maker)
{
    std::lock_guard lock(mutex_);
    overlayMaker_ = std::move(maker);
}

std::string AppController::overlayNibName()
{
    constexpr float kTallPhoneHeight = 568;
    if (ui::Device::isPad())
        return "UserActionOverlayViewController_iPad";
    // The match is exact, not a minimum: a screen 667 points high gets the plain phone name, just
    // as one of 480 does.
    return ui::Device::screenBounds().height() == kTallPhoneHeight ? "UserActionOverlayViewController_iphoneFive"
                                                                   : "UserActionOverlayViewController_iphone";
}

std::shared_ptr<OverlayView> AppController::provideOverlayView()
{
    OverlayMaker maker;
    {
        std::lock_guard lock(mutex_);
        maker = overlayMaker_;
    }
    // Made outside the lock: the iPad overlay registers itself as it loads.
    std::shared_ptr<OverlayView> overlay = maker ? maker(overlayNibName()) : nullptr;
    std::lock_guard lock(mutex_);
    // A maker that returns null leaves the earlier overlay in place, and that one is returned.
    if (overlay)
        overlayView_ = std::move(overlay);
    return overlayView_;
}

void AppController::setIPadOverlay(const std::shared_ptr<OverlayView>& overlay)
{
    std::lock_guard lock(mutex_);
    iPadOverlay_ = overlay;
}

std::shared_ptr<OverlayView> AppController::iPadOverlay() const
{
    std::lock_guard lock(mutex_);
    // Gives nullptr when no overlay was registered or when the registered one has since been
    // destroyed.
    return iPadOverlay_.lock();
}

std::shared_ptr<ui::Window> AppController::window() const
{
    std::lock_guard lock(mutex_);
    return window_;
}

void AppController::setWindow(std::shared_ptr<ui::Window> window)
{
    std::lock_guard lock(mutex_);
    window_ = std::move(window);
}

void AppController::pauseMirun(bool pause)
{
    PauseHook hook;
    {
        std::lock_guard lock(mutex_);
        // Set before the hook runs, so a hook that asks isMirunPaused sees the new value.
        mirunPaused_ = pause;
        hook = pauseHook_;
    }
    // Outside the lock: the engine's pause may call back into the app.
    if (hook)
        hook(pause);
}

// A new hook is not told the present state; it first hears of a pause at the next pauseMirun.
void AppController::setPauseHook(PauseHook hook)
{
    std::lock_guard lock(mutex_);
    pauseHook_ = std::move(hook);
}

bool AppController::isMirunPaused() const
{
    std::lock_guard lock(mutex_);
    return mirunPaused_;
}

}  // namespace quorva
