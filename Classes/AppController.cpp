/*
 * Runs the application from launch to end: it sets up audio, location and push registration,
 * starts the engine, and turns system events into engine calls and alerts. The launch ends in
 * startMirun, which starts the engine and the beep and leaves prepareRunLoop to a timer on the
 * main run loop. Push payloads live in m_PushNotificationUserInfo, shared by
 * handlePushNotification, showAlert and alertViewClickedButtonAtIndex: a payload has to be stored
 * there before it is handled, and answering the alert empties it. The timer and the beep's
 * observer capture this object, so the destructor cancels both.
 */
#include "Classes/AppController.h"

#include <memory>
#include <stdexcept>

#include "Classes/AppShell.h"
#include "Classes/FrameDriving.h"
#include "Classes/LaunchImage.h"
#include "Classes/MainWindow.h"
#include "Classes/PushAnalyticsClient.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/ui/ActivityIndicatorView.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/ImageView.h"
#include "Frameworks/ui/ViewController.h"
#include "PlatformDependent/iPhonePlayer/ObjectMessageQueue.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlayerNotifications.h"
#include "Runtime/Utilities/Console.h"
#include "app/dialog/Model.h"
#include "app/host/AppController.h"
#include "app/host/EnqueueObjectMessage.h"
#include "app/speech/Player.h"

namespace
{
// The values of the payload's "A". PushInteger also answers 0 for a missing entry, so a payload
// without "A" counts as a message only.
constexpr long kMessageOnly = 0;
constexpr long kMessageWithLink = 1;

// Entry hands this out by reference for a missing key, so it must outlive the call; a local value
// would dangle.
const foundation::Value kNull;

// Looks a key up without copying: the result refers into the payload and holds only while that
// payload stays unchanged. A null payload acts as an empty dictionary, while any other type
// throws, and a caller without a try block passes that exception on.
const foundation::Value& Entry(const foundation::Value& payload, const char* key)
{
    const foundation::Dictionary* dictionary = payload.dictionary();
    if (dictionary == nullptr)
    {
        if (!payload.isNull())
            throw std::runtime_error("the notification payload is not a dictionary");
        return kNull;
    }
    const foundation::Value* value = dictionary->find(key);
    return value != nullptr ? *value : kNull;
}

// A text entry, null when absent; any other type is the payload's fault.
const std::string* Text(const foundation::Value& payload, const char* key)
{
    const foundation::Value& value = Entry(payload, key);
    if (value.isNull())
        return nullptr;
    if (value.string() == nullptr)
        throw std::runtime_error(std::string("\"") + key + "\" is not a string");
    return value.string();
}

// Text counts as well, so an "A" sent as "1" in quotes passes the check and is left to
// integerValue to convert.
bool IsNumber(const foundation::Value& value)
{
    return value.type() == foundation::Value::Type::Integer || value.type() == foundation::Value::Type::Real ||
           value.type() == foundation::Value::Type::Bool || value.type() == foundation::Value::Type::String;
}

void SetBadge(long number)
{
    ui::Application::shared().setApplicationIconBadgeNumber(number);
}

constexpr foundation::TimeInterval kFirstLevelDelay = 0.2;

// The backend client's application id and key are deployment settings, like
// every other key: a key shipped inside the bundle would be public.
void ConfigurePushAnalyticsClient()
{
    const auto settings = foundation::DeploymentSettings::current();
    const char* service = foundation::DeploymentSettings::kPushNotifications;
    PushAnalyticsClient::shared().setApplicationId(
        settings->value(service, foundation::DeploymentSettings::kAppId).value_or(""),
        settings->value(service, foundation::DeploymentSettings::kKey).value_or(""));
}
} // namespace

void AppController::registerClass()
{
    // The application gets a factory rather than an instance, so each run of it makes a fresh
    // delegate.
    ui::Application::registerDelegateClass(kClassName, [] { return std::make_shared<AppController>(); });
}

AppController::AppController() = default;

// Undoes the launch in order. The timer and the frame driving stop first, so that no frame is
// driven while the window and context go, and the shell's hooks are removed only after that
// teardown.
AppController::~AppController()
{
    if (m_PrepareRunLoopTimer != nullptr)
        m_PrepareRunLoopTimer->invalidate();
    StopFrameDriving();
    // Cleared only while it is still this object, so a delegate set by someone else in the
    // meantime stays in place. The audio session below is treated the same way.
    if (location::Accelerometer::shared().delegate() == this)
        location::Accelerometer::shared().setDelegate(nullptr);
    quorva::setObjectMessageSink(nullptr);
    if (media::AudioSession::sharedInstance().delegate() == this)
        media::AudioSession::sharedInstance().setDelegate(nullptr);
    DestroyWindowAndContext();
    UninstallAppShell();
    // The observer's callback captures this object. Removing it before the player is stopped also
    // keeps a notification caused by the stop from coming back here.
    foundation::NotificationCenter::defaultCenter().removeObserver(m_StartBeepEnd);
    // The shared beep outlives this delegate; its sound goes with it.
    if (m_StartSoundPlayer != nullptr)
        m_StartSoundPlayer->stopPlayBack();
    m_StartSoundPlayer = nullptr;
}

std::shared_ptr<quorva::Model> AppController::currentModel()
{
    return quorva::AppController::currentModel();
}

std::shared_ptr<quorva::Player> AppController::provideSharedBeepSoundPlayer()
{
    // Kept for the life of the process, past the audio output's end: never destroyed.
    static auto& shared = *new std::shared_ptr<quorva::Player>();
    static bool missingReported = false;
    if (shared != nullptr)
        return shared;
    // While the clip is missing nothing is stored, so each call looks it up again; only the log
    // line is limited to one.
    std::optional<foundation::Data> data = foundation::Bundle::main().dataForResource("start1", "mp3");
    if (!data)
    {
        if (!missingReported)
            APP_LOG("The bundle has no start1.mp3: the start beep stays silent");
        missingReported = true;
        return nullptr;
    }
    // The player decodes its clip as it is made: it is ready to play at once.
    shared = quorva::Player::sharedPlayerWithData(std::move(*data));
    return shared;
}

std::shared_ptr<ui::ViewController> AppController::provideOverlayView()
{
    // The cast gives null when there is no overlay or when it is not a ui::ViewController.
    // Otherwise the result shares ownership with the app's own pointer.
    return std::dynamic_pointer_cast<ui::ViewController>(quorva::AppController::shared().provideOverlayView());
}

// Prepares everything that can call back, then starts the engine last through startMirun. The
// model, the pause hook and the message sink are in place before any notification is handled or
// any location arrives.
bool AppController::applicationDidFinishLaunchingWithOptions(const foundation::Value& launchOptions)
{
    media::AudioSession& session = media::AudioSession::sharedInstance();
    session.setCategory(media::AudioSession::Category::PlayAndRecord);
    session.setDelegate(this);

    // The app's motion manager is made with the app's view of the delegate.
    quorva::AppController::shared().setTheModel(std::make_shared<quorva::Model>());
    connectAppPauseSwitch();
    quorva::setObjectMessageSink(&::EnqueueObjectMessage);
    m_LocationManager = std::make_unique<location::LocationManager>();

    ui::Application::shared().registerForRemoteNotificationTypes(ui::Application::kRemoteNotificationTypeBadge |
                                                                 ui::Application::kRemoteNotificationTypeSound |
                                                                 ui::Application::kRemoteNotificationTypeAlert);

    ConfigurePushAnalyticsClient();
    PushAnalyticsClient::shared().trackAppOpened(launchOptions);

    // Stored before it is handled, because handlePushNotification and showAlert read "A" from the
    // member and not from their argument. Launch options that are neither null nor a dictionary
    // throw here, outside any try block.
    m_PushNotificationUserInfo = Entry(launchOptions, ui::Application::kLaunchOptionsRemoteNotificationKey);
    if (!m_PushNotificationUserInfo.isNull())
        handlePushNotification(m_PushNotificationUserInfo);

    SetBadge(0);

    // Delegate, filter and accuracy are set before updates start, so the first location already
    // arrives under these settings.
    m_LocationManager->setDelegate(this);
    m_LocationManager->setDistanceFilter(location::LocationManager::kDistanceFilterNone);
    m_LocationManager->setDesiredAccuracy(location::LocationManager::kAccuracyHundredMeters);
    m_LocationManager->startUpdatingLocation();

    ConsolePrintf("-> applicationDidFinishLaunching()\n");

    // Called ahead of startMirun, so the notifications that caused the launch are passed on before
    // PlayerStart runs.
    HandLaunchNotificationsToTheEngine(launchOptions);

    ui::Device& device = ui::Device::currentDevice();
    if (!device.isGeneratingDeviceOrientationNotifications())
        device.beginGeneratingDeviceOrientationNotifications();

    startMirun();

    StoreRatingPrompt::shared().appLaunched();
    return false;
}

void AppController::HandLaunchNotificationsToTheEngine(const foundation::Value& launchOptions)
{
    const foundation::Value& local = Entry(launchOptions, ui::Application::kLaunchOptionsLocalNotificationKey);
    // A launch without a local notification finds the shared null value, and this test skips it.
    // The remote entry is looked at separately, so neither kind hides the other.
    if (const auto notification = local.objectAs<calendar::LocalNotificationObject>())
        PlayerDidReceiveLocalNotification(notification->notification);
    const foundation::Value& remote = Entry(launchOptions, ui::Application::kLaunchOptionsRemoteNotificationKey);
    if (!remote.isNull())
        PlayerDidReceiveRemoteNotification(remote);
}

void AppController::startMirun()
{
    // Filled in before the engine starts, so code that asks for the version flags during the start
    // finds this device's values.
    GetSystemVersionFlags() = SystemVersionFlags::For(ui::Device::current().systemVersion);
    // The engine reaches the window, the GL view and the main surface through the shell's hooks,
    // so they must be installed before PlayerStart.
    InstallAppShell();
    PlayerStart(foundation::Bundle::main().bundlePath());
    if (GetMainWindow().activityIndicator != nullptr)
        GetMainWindow().activityIndicator->startAnimating();
    PlayStartBeep();
    // A repeated call replaces the waiting perform; otherwise two timers would each run
    // prepareRunLoop.
    if (m_PrepareRunLoopTimer != nullptr)
        m_PrepareRunLoopTimer->invalidate();
    // The block runs on a later turn of the main run loop, once startMirun has returned. It clears
    // the member before going on, so a non-null member means that the perform is still waiting.
    m_PrepareRunLoopTimer = foundation::RunLoop::main().performAfterDelay(kFirstLevelDelay, [this] {
        m_PrepareRunLoopTimer = nullptr;
        prepareRunLoop();
    });
}

void AppController::PlayStartBeep()
{
    m_StartSoundPlayer = provideSharedBeepSoundPlayer();
    // Without a clip no end of playback is reported, and the launch image stays until
    // prepareRunLoop takes it away.
    if (m_StartSoundPlayer == nullptr)
        return;
    foundation::NotificationCenter& center = foundation::NotificationCenter::defaultCenter();
    // Dropping the old token keeps a repeated start from leaving two observers. The new one is
    // added before playback starts, so the end of even a very short clip is caught, and it listens
    // to this player alone.
    center.removeObserver(m_StartBeepEnd);
    m_StartBeepEnd = center.addObserver(quorva::Player::kPlaybackDidFinishNotification, m_StartSoundPlayer.get(),
                                        [this](const foundation::Notification&) {
                                            audioPlayerDidFinishPlayingSuccessfully(true);
                                        });
    m_StartSoundPlayer->startPlayBack();
}

// Reads the stored payload. No payload, no such key and a value that is not a number all give 0,
// without the exception that Entry would throw for a wrong payload type. So {"badge": 3} gives 3,
// and {"badge": [3]} gives 0.
long AppController::PushInteger(const char* key) const
{
    const foundation::Dictionary* dictionary = m_PushNotificationUserInfo.dictionary();
    const foundation::Value* value = dictionary != nullptr ? dictionary->find(key) : nullptr;
    return value != nullptr && IsNumber(*value) ? static_cast<long>(value->integerValue()) : 0;
}

// Pauses the engine and records it in the app-wide flag, which applicationDidBecomeActive reads to
// decide whether there is a pause to end.
void AppController::applicationWillResignActive()
{
    ConsolePrintf("-> applicationWillResignActive()\n");
    PlayerSetPaused(true);
    SetAppPaused(true);
}

void AppController::applicationDidBecomeActive()
{
    // A stored payload whose alert has not been answered is handled on activation. Once it is null
    // no alert is shown, though the opening is still tracked.
    handlePushNotification(m_PushNotificationUserInfo);
    // Without a stored payload or a "badge" entry this sets the badge to 0.
    SetBadge(PushInteger("badge"));
    ConsolePrintf("-> applicationDidBecomeActive()\n");
    // Tested before the flag is cleared below: in the other order the test would fail and the
    // engine would stay paused.
    if (IsAppPaused())
        PlayerSetPaused(false);
    SetAppPaused(false);
}

void AppController::applicationDidEnterBackground()
{
    ConsolePrintf("-> applicationDidEnterBackground()\n");
}

void AppController::applicationWillEnterForeground()
{
    ConsolePrintf("-> applicationWillEnterForeground()\n");
    StoreRatingPrompt::shared().appEnteredForeground();
}

void AppController::applicationDidReceiveMemoryWarning()
{
    ConsolePrintf("WARNING -> applicationDidReceiveMemoryWarning()\n");
}

void AppController::applicationWillTerminate()
{
    ConsolePrintf("-> applicationWillTerminate()\n");
    PlayerQuit();
}

// Nothing in the session's calls can fail here, so the handlers have no
// exception to log.
void AppController::beginInterruption()
{
    APP_LOG("Audio interruption begin ******** ");
    media::AudioSession::sharedInstance().setActive(false);
}

void AppController::endInterruption()
{
    APP_LOG("Audio interruption end ..........");
    media::AudioSession& session = media::AudioSession::sharedInstance();
    // The category is set again before activation, so the session comes back ready both to play
    // and to record.
    session.setCategory(media::AudioSession::Category::PlayAndRecord);
    session.setActive(true);
}

void AppController::locationManagerDidUpdateToLocationFromLocation(location::LocationManager&,
                                                                   const location::Location& newLocation,
                                                                   const std::optional<location::Location>&)
{
    quorva::AppController::shared().setCurrentLocation(newLocation);
}

void AppController::audioPlayerDidFinishPlayingSuccessfully(bool)
{
    // The argument is ignored: the end of the beep removes the image however playback went. The
    // image can already be gone by then, hence the null test.
    if (GetMainWindow().launchImage != nullptr)
        RemoveLaunchImage(*GetMainWindow().launchImage);
}

void AppController::didReceiveRemoteNotification(const foundation::Value& payload)
{
    PlayerDidReceiveRemoteNotification(payload);
    // Must precede handlePushNotification and PushInteger, which would otherwise take "A" and
    // "badge" from the previous payload.
    m_PushNotificationUserInfo = payload;
    handlePushNotification(payload);
    SetBadge(PushInteger("badge"));
}

void AppController::didReceiveLocalNotification(const calendar::LocalNotification& notification)
{
    PlayerDidReceiveLocalNotification(notification);
}

void AppController::applicationDidReceiveLocalNotification(const ui::LocalNotification& notification)
{
    PlayerDidReceiveLocalNotification(notification);
}

void AppController::applicationDidRegisterForRemoteNotifications(const foundation::Data& deviceToken)
{
    didRegisterForRemoteNotificationsWithDeviceToken(deviceToken);
}

void AppController::applicationDidFailToRegisterForRemoteNotifications(const std::optional<std::string>& description)
{
    // An absent description becomes empty text, because the log line formats it with %s and needs
    // a string.
    didFailToRegisterForRemoteNotificationsWithError(description.value_or(""));
}

void AppController::didRegisterForRemoteNotificationsWithDeviceToken(const foundation::Data& token)
{
    PlayerDidRegisterForRemoteNotifications(token);
    APP_LOG("Did Register Push Notification successfully");
    PushAnalyticsClient::shared().setDeviceTokenAndSaveInBackground(token);
}

void AppController::didFailToRegisterForRemoteNotificationsWithError(const std::string& description)
{
    APP_LOG("Failed to register Push : %s", description.c_str());
    PlayerDidFailToRegisterForRemoteNotifications(description);
}

void AppController::pauseMirun(bool pause)
{
    // Does not set the app-wide flag, unlike applicationWillResignActive, so an overlay's pause is
    // kept apart from the app being inactive.
    PlayerSetPaused(pause);
}

void AppController::connectAppPauseSwitch()
{
    quorva::AppController::shared().setPauseHook([this](bool pause) { pauseMirun(pause); });
}

bool AppController::isAppPaused() const
{
    return IsAppPaused();
}

// Shows at most one alert for a payload. A non-empty "L" selects the app's own form with "H" and
// "D"; otherwise the standard "aps" alert is used, without a title. For example, {"L": "x", "H": "
// ", "D": "Hi", "A": 1} shows "Hi" under the localized "Alert" with Cancel and View, while {"aps":
// {"alert": "Hi"}} shows "Hi" with a single Ok.
void AppController::handlePushNotification(const foundation::Value& payload)
{
    try
    {
        PushAnalyticsClient::shared().trackAppOpened(payload);
        const std::string* link = Text(payload, "L");
        if (link != nullptr && !link->empty())
        {
            const std::string* heading = Text(payload, "H");
            std::string title = heading != nullptr ? *heading : std::string();
            // Trimming serves the test only: a blank title is replaced, but " Sale " is shown with
            // its spaces.
            if (foundation::trimming(title, foundation::CharacterSet::WhitespaceAndNewlines).empty())
                title = foundation::Bundle::main().localizedString("Alert", "");
            const std::string* message = Text(payload, "D");
            const foundation::Value& kind = Entry(m_PushNotificationUserInfo, "A");
            // PushInteger would quietly turn a wrong type into 0. Throwing here logs the payload
            // and shows no alert instead.
            if (!kind.isNull() && !IsNumber(kind))
                throw std::runtime_error("\"A\" is not a number");
            if (message != nullptr)
                showAlert(&title, *message);
            // A payload with a link never falls through to "aps", even when it has no "D" and so
            // showed nothing.
            return;
        }
        const foundation::Value& aps = Entry(payload, "aps");
        if (aps.isNull())
            return;
        if (const std::string* alert = Text(aps, "alert"))
            showAlert(nullptr, *alert);
    }
    catch (const std::exception& exception)
    {
        // Payloads come from outside, so a wrong type in one ends here as a log line and does not
        // reach the application's callback.
        APP_LOG("Exception : %s", exception.what());
    }
}

void AppController::showAlert(const std::string* title, const std::string& message)
{
    // The buttons depend on the stored payload, not on the arguments: "A" equal to 1 gives Cancel
    // and View, anything else just Ok. The alert reports its click to
    // alertViewClickedButtonAtIndex through the delegate passed below.
    const bool withLink = PushInteger("A") == kMessageWithLink;
    auto alert = std::make_shared<ui::AlertView>(title != nullptr ? *title : std::string(), message, this,
                                                 withLink ? "Cancel" : "",
                                                 std::vector<std::string>{withLink ? "View" : "Ok"});
    alert->show();
}

void AppController::alertViewClickedButtonAtIndex(ui::AlertView&, int index)
{
    if (index == 1)
    {
        const foundation::Value& link = Entry(m_PushNotificationUserInfo, "L");
        const long kind = PushInteger("A");
        // Both conditions are needed: "A" can be 1 in a payload whose "L" is missing or is not
        // text, and then there is nothing to open.
        if (kind == kMessageWithLink && link.string() != nullptr)
        {
            APP_LOG("Direction to a link notification");
            ui::Application::shared().openURL(*link.string());
        }
        else if (kind == kMessageOnly)
        {
            APP_LOG("Message notification");
        }
    }
    // Cleared last, since link refers into this payload. Whichever button was pressed, the next
    // activation then finds nothing to show.
    m_PushNotificationUserInfo = foundation::Value();
    SetBadge(-1);
}
