#pragma once
// The application object: status bar, the key window, URLs the app asked to
// open (recorded, never launched) and the keyboard, which is up while a text
// view is first responder. State lives for the process; tests reset it.

#include <memory>
#include <string>
#include <vector>

namespace ui {

class ButtonListView;
class View;
class Window;

// The values are the platform's, so logs read the same.
enum class InterfaceOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

inline bool isLandscape(InterfaceOrientation orientation)
{
    return orientation == InterfaceOrientation::LandscapeLeft || orientation == InterfaceOrientation::LandscapeRight;
}

class Application {
public:
    static Application& shared();

    InterfaceOrientation statusBarOrientation() const { return statusBarOrientation_; }
    void setStatusBarOrientation(InterfaceOrientation orientation) { statusBarOrientation_ = orientation; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }

    // The status bar's network activity indicator: one switch for the whole
    // app, no count of transfers behind it.
    bool isNetworkActivityIndicatorVisible() const { return networkActivityIndicatorVisible_; }
    void setNetworkActivityIndicatorVisible(bool visible) { networkActivityIndicatorVisible_ = visible; }

    Window* keyWindow() const { return keyWindow_; }
    void setKeyWindow(Window* window) { keyWindow_ = window; }

    // The number on the app's icon; 0 shows none.
    long applicationIconBadgeNumber() const { return applicationIconBadgeNumber_; }
    void setApplicationIconBadgeNumber(long number) { applicationIconBadgeNumber_ = number; }

    // Records the address and answers that it could be opened.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

    View* firstResponder() const { return firstResponder_; }
    void setFirstResponder(View* view) { firstResponder_ = view; }
    bool isKeyboardVisible() const { return firstResponder_ != nullptr; }
    // A view that goes away stops being first responder (and key window).
    void viewWillGo(const View* view);

    // Alerts and action sheets on screen, oldest first.
    const std::vector<std::shared_ptr<ButtonListView>>& visibleAlerts() const { return alerts_; }
    void showAlert(const std::shared_ptr<ButtonListView>& alert);
    void alertWentAway(const ButtonListView* alert);

    void reset();

private:
    InterfaceOrientation statusBarOrientation_ = InterfaceOrientation::Portrait;
    bool statusBarHidden_ = false;
    long applicationIconBadgeNumber_ = 0;
    bool networkActivityIndicatorVisible_ = false;
    Window* keyWindow_ = nullptr;
    View* firstResponder_ = nullptr;
    std::vector<std::string> openedURLs_;
    std::vector<std::shared_ptr<ButtonListView>> alerts_;
};

}  // namespace ui
