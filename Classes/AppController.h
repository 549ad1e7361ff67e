#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Frameworks/calendar/LocalNotifications.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/Timer.h"
#include "Frameworks/foundation/Value.h"
#include "Frameworks/location/Accelerometer.h"
#include "Frameworks/location/LocationManager.h"
#include "Frameworks/location/LocationManagerDelegate.h"
#include "Frameworks/media/AudioSession.h"
#include "Frameworks/ui/AlertView.h"
#include "Frameworks/ui/ApplicationDelegate.h"

struct FrameTimingThread;
namespace quorva {
class Model;
class Player;
} // namespace quorva
namespace ui {
class ViewController;
}

// The application's delegate: the launch that starts the engine, the
// life-cycle events, the engine's pause, the notifications handed on to the
// engine and the app's own push payloads ("L" link, "H" title, "D" message,
// "A" action kind, "badge"), shown as alerts. The model, the newest location
// and the overlay are kept in the app's view of the delegate
// (quorva::AppController), where the app's screens look for them.
class AppController final : public ui::ApplicationDelegate,
                            public ui::AlertViewDelegate,
                            public media::AudioSessionDelegate,
                            public location::LocationManagerDelegate,
                            public location::AccelerometerDelegate
{
public:
    // The name main starts the application with.
    static constexpr const char* kClassName = "AppController";
    // Makes the class known to the application by its name.
    static void registerClass();

    AppController();
    // Destroys the main surface, drops the GL context and the window.
    ~AppController() override;
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    static std::shared_ptr<quorva::Model> currentModel();
    // The beep of the bundle's "start1.mp3", made once and kept for the
    // process; null, after one log line, while the bundle has none.
    static std::shared_ptr<quorva::Player> provideSharedBeepSoundPlayer();
    // The overlay screen that lies over the GL view, kept as the app's overlay.
    std::shared_ptr<ui::ViewController> provideOverlayView();

    bool applicationDidFinishLaunchingWithOptions(const foundation::Value& launchOptions) override;
    // Starts the engine on the bundle; the first level follows 0.2 s later.
    void startMirun();
    // Frames (FrameDriving.cpp). Loads the first level, takes the launch
    // image away and starts the frames: a display link from system 3.1 on,
    // else a timing thread.
    void prepareRunLoop();
    // The display link's tick: what the run loop has queued runs first.
    void RepaintDisplayLink();
    // One frame: device input, the engine's frame, the orientation.
    void Repaint();
    // The timing thread's body: a frame on the main thread at the target
    // frame rate until the thread is stopped.
    void startRendering(const std::shared_ptr<FrameTimingThread>& thread);
    void registerAccelerometer();
    void accelerometerDidAccelerate(const location::Acceleration& acceleration) override;

    void applicationWillResignActive() override;
    void applicationDidBecomeActive() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidReceiveMemoryWarning() override;
    void applicationWillTerminate() override;

    void didReceiveRemoteNotification(const foundation::Value& payload);
    void didReceiveLocalNotification(const calendar::LocalNotification& notification);
    void applicationDidReceiveLocalNotification(const ui::LocalNotification& notification) override;
    void applicationDidRegisterForRemoteNotifications(const foundation::Data& deviceToken) override;
    void applicationDidFailToRegisterForRemoteNotifications(const std::optional<std::string>& description) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(const foundation::Data& token);
    void didFailToRegisterForRemoteNotificationsWithError(const std::string& description);

    void beginInterruption() override;
    void endInterruption() override;
    void locationManagerDidUpdateToLocationFromLocation(location::LocationManager& manager,
                                                       const location::Location& newLocation,
                                                       const std::optional<location::Location>& oldLocation) override;
    void audioPlayerDidFinishPlayingSuccessfully(bool successfully);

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

    const std::shared_ptr<quorva::Player>& startSoundPlayer() const { return m_StartSoundPlayer; }
    void setStartSoundPlayer(std::shared_ptr<quorva::Player> player) { m_StartSoundPlayer = std::move(player); }
    // Made at launch; null before.
    location::LocationManager* locationManager() const { return m_LocationManager.get(); }

private:
    long PushInteger(const char* key) const;
    void HandLaunchNotificationsToTheEngine(const foundation::Value& launchOptions);
    // The bundle's start beep, over the launch image; its end slides the
    // image away.
    void PlayStartBeep();

    std::shared_ptr<quorva::Player> m_StartSoundPlayer;
    foundation::NotificationCenter::ObserverToken m_StartBeepEnd;
    // The first level's perform, until it runs.
    std::shared_ptr<foundation::Timer> m_PrepareRunLoopTimer;
    std::unique_ptr<location::LocationManager> m_LocationManager;
    foundation::Value m_PushNotificationUserInfo;
};
