#include "app/host/AppController.h"

namespace quorva {

AppController& AppController::shared()
{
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

std::shared_ptr<ui::ViewController> AppController::iPadOverlay() const
{
    std::lock_guard lock(mutex_);
    return iPadOverlay_;
}

void AppController::setIPadOverlay(std::shared_ptr<ui::ViewController> overlay)
{
    std::lock_guard lock(mutex_);
    iPadOverlay_ = std::move(overlay);
}

void AppController::pauseMirun(bool pause)
{
    std::lock_guard lock(mutex_);
    mirunPaused_ = pause;
}

bool AppController::isMirunPaused() const
{
    std::lock_guard lock(mutex_);
    return mirunPaused_;
}

}  // namespace quorva
