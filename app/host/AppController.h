#pragma once
// The application delegate as the app sees it: the one model, the newest
// location fix, the engine's pause switch, the character overlay, the
// iPad's overlay screen and the motion manager. This stand-in keeps what it is given; the shell that
// drives the engine replaces it behind the same calls.

#include "Frameworks/location/Location.h"
#include "Frameworks/location/MotionManager.h"
#include "app/host/OverlayView.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace ui {
class Window;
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

    // The character overlay; a RecordingOverlay until provideOverlayView
    // makes the screens' one.
    std::shared_ptr<OverlayView> overlayView() const;
    void setOverlayView(std::shared_ptr<OverlayView> overlay);

    // The screens make the overlay, which the shell cannot link: they install
    // a maker at start-up that builds the overlay from the nib named.
    using OverlayMaker = std::function<std::shared_ptr<OverlayView>(const std::string& nibName)>;
    void setOverlayMaker(OverlayMaker maker);
    // "UserActionOverlayViewController_iPad" on the iPad idiom; on a phone
    // "UserActionOverlayViewController_iphoneFive" when the main screen is
    // exactly 568 points high, else "UserActionOverlayViewController_iphone".
    static std::string overlayNibName();
    // Makes the overlay through the maker and keeps it as overlayView; without
    // a maker the overlay stays as it is.
    std::shared_ptr<OverlayView> provideOverlayView();
    // The iPad overlay registers itself as it loads; not retained.
    void setIPadOverlay(const std::shared_ptr<OverlayView>& overlay);
    std::shared_ptr<OverlayView> iPadOverlay() const;

    // The window the engine's view and the overlay are shown in.
    std::shared_ptr<ui::Window> window() const;
    void setWindow(std::shared_ptr<ui::Window> window);

    // The app's one motion manager, made with the app; nothing is started on it.
    location::MotionManager& motionManager() { return motionManager_; }

    // Keeps the flag and hands it to the hook, through which the shell
    // pauses the engine; without a hook only the flag is kept.
    void pauseMirun(bool pause);
    bool isMirunPaused() const;
    using PauseHook = std::function<void(bool pause)>;
    void setPauseHook(PauseHook hook);

private:
    AppController() = default;

    mutable std::mutex mutex_;
    std::shared_ptr<Model> theModel_;
    std::optional<Location> currentLocation_;
    bool mirunPaused_ = false;
    PauseHook pauseHook_;
    std::shared_ptr<OverlayView> overlayView_ = std::make_shared<RecordingOverlay>();
    OverlayMaker overlayMaker_;
    std::weak_ptr<OverlayView> iPadOverlay_;
    std::shared_ptr<ui::Window> window_;
    location::MotionManager motionManager_;
};

}  // namespace quorva
