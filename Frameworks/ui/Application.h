#pragma once
// The application object: status bar, the key window, URLs the app asked to
// open (recorded, never launched) and the keyboard, which is up while a text
// view is first responder. State lives for the process; tests reset it.

#include "Frameworks/foundation/Timer.h"
#include "Frameworks/foundation/Value.h"
#include "Frameworks/ui/Geometry.h"
#include "Frameworks/ui/LocalNotification.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ui {

class ApplicationDelegate;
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
    // In screen coordinates, which stay portrait: a 20-point strip along the
    // top of the turned interface; empty while hidden.
    Rect statusBarFrame() const;

    // The status bar's network activity indicator: one switch for the whole
    // app, no count of transfers behind it.
    bool isNetworkActivityIndicatorVisible() const { return networkActivityIndicatorVisible_; }
    void setNetworkActivityIndicatorVisible(bool visible) { networkActivityIndicatorVisible_ = visible; }

    // While disabled, the screen never darkens for want of touches.
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

    Window* keyWindow() const { return keyWindow_; }
    void setKeyWindow(Window* window) { keyWindow_ = window; }

    // The number on the app's icon; 0 shows none.
    long applicationIconBadgeNumber() const { return applicationIconBadgeNumber_; }
    void setApplicationIconBadgeNumber(long number) { applicationIconBadgeNumber_ = number; }

    // Records the address and answers that it could be opened.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

    View* firstResponder() const { return firstResponder_; }
    // The keyboard's notifications go out as it rises (from no responder) and falls (to none).
    void setFirstResponder(View* view);
    bool isKeyboardVisible() const { return firstResponder_ != nullptr; }
    // A view that goes away stops being first responder (and key window).
    void viewWillGo(const View* view);

    // Alerts and action sheets on screen, oldest first.
    const std::vector<std::shared_ptr<ButtonListView>>& visibleAlerts() const { return alerts_; }
    void showAlert(const std::shared_ptr<ButtonListView>& alert);
    void alertWentAway(const ButtonListView* alert);

    // The push-notification types, as the platform numbers them.
    static constexpr int kRemoteNotificationTypeBadge = 1;
    static constexpr int kRemoteNotificationTypeSound = 2;
    static constexpr int kRemoteNotificationTypeAlert = 4;
    // No push service is reached: the registration's outcome is a setting,
    // told to the delegate on the run loop's next turn; none by default.
    struct RemoteRegistrationError {
        std::optional<std::string> description;
    };
    using RemoteRegistrationOutcome = std::variant<std::monostate, foundation::Data, RemoteRegistrationError>;
    void setRemoteRegistrationOutcome(RemoteRegistrationOutcome outcome) { remoteRegistrationOutcome_ = std::move(outcome); }
    void registerForRemoteNotificationTypes(int types);
    int registeredRemoteNotificationTypes() const { return remoteNotificationTypes_; }
    int enabledRemoteNotificationTypes() const { return remoteNotificationTypes_; }
    void unregisterForRemoteNotifications() { remoteNotificationTypes_ = 0; }

    // Local notifications wait, in scheduling order, until their fire date
    // comes on the main run loop's clock; then they leave the list and reach
    // the delegate. One without a fire date is not scheduled.
    void scheduleLocalNotification(const LocalNotification& notification);
    void presentLocalNotificationNow(const LocalNotification& notification);
    // Removes every scheduled one equal to notification.
    void cancelLocalNotification(const LocalNotification& notification);
    void cancelAllLocalNotifications();
    std::vector<LocalNotification> scheduledLocalNotifications() const;
    // Only the scheduled list is asked about: older systems lack it, and tests
    // switch it off to play one.
    bool respondsToSelector(std::string_view selector) const;
    void setRespondsToScheduledLocalNotifications(bool responds)
    {
        respondsToScheduledLocalNotifications_ = responds;
    }

    // The payload of a push notification, and a calendar::LocalNotificationObject,
    // that started the app.
    static constexpr const char* kLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
    static constexpr const char* kLaunchOptionsLocalNotificationKey = "UIApplicationLaunchOptionsLocalNotificationKey";
    // What the next ApplicationMain launches the app with; null for a plain start.
    const foundation::Value& launchOptions() const { return launchOptions_; }
    void setLaunchOptions(foundation::Value options) { launchOptions_ = std::move(options); }

    // The delegate ApplicationMain made; null before.
    ApplicationDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    using DelegateMaker = std::function<std::shared_ptr<ApplicationDelegate>()>;
    // Delegate classes are found by name, as the program's entry names one.
    static void registerDelegateClass(const std::string& className, DelegateMaker maker);

    void reset();

private:
    InterfaceOrientation statusBarOrientation_ = InterfaceOrientation::Portrait;
    bool statusBarHidden_ = false;
    long applicationIconBadgeNumber_ = 0;
    bool networkActivityIndicatorVisible_ = false;
    bool idleTimerDisabled_ = false;
    Window* keyWindow_ = nullptr;
    View* firstResponder_ = nullptr;
    std::vector<std::string> openedURLs_;
    std::vector<std::shared_ptr<ButtonListView>> alerts_;
    int remoteNotificationTypes_ = 0;
    RemoteRegistrationOutcome remoteRegistrationOutcome_;
    struct ScheduledLocalNotification {
        LocalNotification notification;
        std::shared_ptr<foundation::Timer> timer;
    };
    std::vector<ScheduledLocalNotification> scheduledLocalNotifications_;
    bool respondsToScheduledLocalNotifications_ = true;
    foundation::Value launchOptions_;
    std::shared_ptr<ApplicationDelegate> delegate_;
};

// Makes the delegate of the class registered under delegateClassName, keeps
// it as the application's delegate, launches it with the launch options,
// tells it the app became active and runs the main run loop until that is
// stopped; then 0. The arguments and a principal class other than null are
// not used. 1, after a line on standard error, when no such class is registered.
int ApplicationMain(int argc, char** argv, const char* principalClassName, const char* delegateClassName);

}  // namespace ui
