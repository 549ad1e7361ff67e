#pragma once
// The application delegate as the app sees it: the one model, the newest
// location fix, the engine's pause switch, the character overlay, the
// iPad's overlay screen and the motion manager. This stand-in keeps what it is given; the shell that
// drives the engine replaces it behind the same calls.

#include "Frameworks/location/Location.h"
#include "Frameworks/location/MotionManager.h"
#include "app/host/OverlayView.h"

#include <memory>
#include <mutex>
#include <optional>

namespace ui {
class ViewController;
}

namespace quorva {

class Model;

using Location = location::Location;

class AppController {
public:
    // The shared application's delegate.
    static AppController& shared();

    // The model made at launch; nullptr before it.
    static std::shared_ptr<Model> currentModel();
    std::shared_ptr<Model> theModel() const;
    void setTheModel(std::shared_ptr<Model> model);

    // The newest fix; nothing until the first one arrives.
    std::optional<Location> currentLocation() const;
    void setCurrentLocation(std::optional<Location> location);

    // The character overlay; a RecordingOverlay until the screens install theirs.
    std::shared_ptr<OverlayView> overlayView() const;
    void setOverlayView(std::shared_ptr<OverlayView> overlay);

    // The iPad's overlay screen, over the conversation: the place map shows a
    // place's page on its view. nullptr until that screen is made.
    std::shared_ptr<ui::ViewController> iPadOverlay() const;
    void setIPadOverlay(std::shared_ptr<ui::ViewController> overlay);

    // The app's one motion manager, made with the app; nothing is started on it.
    location::MotionManager& motionManager() { return motionManager_; }

    void pauseMirun(bool pause);
    bool isMirunPaused() const;

private:
    AppController() = default;

    mutable std::mutex mutex_;
    std::shared_ptr<Model> theModel_;
    std::optional<Location> currentLocation_;
    bool mirunPaused_ = false;
    std::shared_ptr<OverlayView> overlayView_ = std::make_shared<RecordingOverlay>();
    std::shared_ptr<ui::ViewController> iPadOverlay_;
    location::MotionManager motionManager_;
};

}  // namespace quorva
