#include "Classes/AppController.h"

#include <memory>
#include <stdexcept>

#include "Classes/PushAnalyticsClient.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/ui/Application.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlayerNotifications.h"
#include "Runtime/Utilities/Console.h"
#include "app/host/AppController.h"

namespace
{
constexpr long kMessageOnly = 0;
constexpr long kMessageWithLink = 1;

const foundation::Value kNull;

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

bool IsNumber(const foundation::Value& value)
{
    return value.type() == foundation::Value::Type::Integer || value.type() == foundation::Value::Type::Real ||
           value.type() == foundation::Value::Type::Bool || value.type() == foundation::Value::Type::String;
}

void SetBadge(long number)
{
    ui::Application::shared().setApplicationIconBadgeNumber(number);
}
} // namespace

bool IsSystemVersionAtLeast(const std::string& systemVersion, const std::string& minimum)
{
    return foundation::compare(systemVersion, minimum, foundation::StringOptions::Numeric) !=
           foundation::ComparisonResult::Ascending;
}

long AppController::PushInteger(const char* key) const
{
    const foundation::Dictionary* dictionary = m_PushNotificationUserInfo.dictionary();
    const foundation::Value* value = dictionary != nullptr ? dictionary->find(key) : nullptr;
    return value != nullptr && IsNumber(*value) ? static_cast<long>(value->integerValue()) : 0;
}

void AppController::applicationWillResignActive()
{
    ConsolePrintf("-> applicationWillResignActive()\n");
    PlayerSetPaused(true);
    SetAppPaused(true);
}

void AppController::applicationDidBecomeActive()
{
    handlePushNotification(m_PushNotificationUserInfo);
    SetBadge(PushInteger("badge"));
    ConsolePrintf("-> applicationDidBecomeActive()\n");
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

void AppController::didReceiveRemoteNotification(const foundation::Value& payload)
{
    PlayerDidReceiveRemoteNotification(payload);
    m_PushNotificationUserInfo = payload;
    handlePushNotification(payload);
    SetBadge(PushInteger("badge"));
}

void AppController::didReceiveLocalNotification(const calendar::LocalNotification& notification)
{
    PlayerDidReceiveLocalNotification(notification);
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
            if (foundation::trimming(title, foundation::CharacterSet::WhitespaceAndNewlines).empty())
                title = foundation::Bundle::main().localizedString("Alert", "");
            const std::string* message = Text(payload, "D");
            const foundation::Value& kind = Entry(m_PushNotificationUserInfo, "A");
            if (!kind.isNull() && !IsNumber(kind))
                throw std::runtime_error("\"A\" is not a number");
            if (message != nullptr)
                showAlert(&title, *message);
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
        APP_LOG("Exception : %s", exception.what());
    }
}

void AppController::showAlert(const std::string* title, const std::string& message)
{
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
    m_PushNotificationUserInfo = foundation::Value();
    SetBadge(-1);
}
