#pragma once
// What the application tells its delegate: the launch, then the changes of
// the app's state. Every message but the launch may be left out.

#include "Frameworks/foundation/Value.h"
#include "Frameworks/ui/LocalNotification.h"

#include <optional>
#include <string>

namespace ui {

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // launchOptions: a dictionary under the application's launch-option keys,
    // or null for a plain start.
    virtual bool applicationDidFinishLaunchingWithOptions(const foundation::Value& launchOptions) = 0;
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillResignActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidReceiveMemoryWarning() {}
    virtual void applicationWillTerminate() {}
    virtual void applicationDidReceiveLocalNotification(const LocalNotification&) {}
    virtual void applicationDidRegisterForRemoteNotifications(const foundation::Data& /*deviceToken*/) {}
    virtual void applicationDidFailToRegisterForRemoteNotifications(const std::optional<std::string>& /*description*/) {}
};

}  // namespace ui
