#pragma once

#include <string>

#include "Frameworks/calendar/LocalNotifications.h"
#include "Frameworks/foundation/Value.h"
#include "Frameworks/ui/AlertView.h"

// The application's delegate: the life-cycle events, the engine's pause, the
// notifications handed on to the engine and the app's own push payloads
// ("L" link, "H" title, "D" message, "A" action kind, "badge"), shown as alerts.
class AppController final : public ui::AlertViewDelegate
{
public:
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidReceiveMemoryWarning();
    void applicationWillTerminate();

    void didReceiveRemoteNotification(const foundation::Value& payload);
    void didReceiveLocalNotification(const calendar::LocalNotification& notification);
    void didRegisterForRemoteNotificationsWithDeviceToken(const foundation::Data& token);
    void didFailToRegisterForRemoteNotificationsWithError(const std::string& description);

    // Overlay screens pause the engine while they show modal content; frames
    // keep being driven.
    void pauseMirun(bool pause);
    bool isAppPaused() const;
    // Makes the app's pause switch (quorva::AppController::pauseMirun) reach
    // this delegate; the delegate must outlive the app.
    void connectAppPauseSwitch();

    void handlePushNotification(const foundation::Value& payload);
    // A null title shows none.
    void showAlert(const std::string* title, const std::string& message);
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // The payload being handled, null when there is none.
    const foundation::Value& pushNotificationUserInfo() const { return m_PushNotificationUserInfo; }
    void setPushNotificationUserInfo(foundation::Value payload) { m_PushNotificationUserInfo = std::move(payload); }

private:
    long PushInteger(const char* key) const;

    foundation::Value m_PushNotificationUserInfo;
};

// Compares system versions as numbers ("10.0" is after "5.1").
bool IsSystemVersionAtLeast(const std::string& systemVersion, const std::string& minimum);
