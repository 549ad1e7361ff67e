#include "PlatformDependent/iPhonePlayer/PlayerNotificationHooks.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "PlatformDependent/iPhonePlayer/LocalNotificationImpl.h"
#include "PlatformDependent/iPhonePlayer/PlayerNotifications.h"
#include "PlatformDependent/iPhonePlayer/RemoteNotificationImpl.h"
#include "Runtime/Misc/NotificationHooks.h"

namespace
{
LocalNotificationImpl& Local(void* record)
{
    return *static_cast<LocalNotificationImpl*>(record);
}

const RemoteNotificationImpl& Remote(void* record)
{
    return *static_cast<const RemoteNotificationImpl*>(record);
}

std::optional<std::string> TextOrNothing(const char* text)
{
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

LocalTextView ViewOrNothing(const char* text)
{
    return text != nullptr ? LocalTextView(text) : LocalTextView();
}

const char* TextOrNull(const std::optional<std::string>& text)
{
    return text ? text->c_str() : nullptr;
}

class PlayerNotificationServices final : public NotificationHooks
{
public:
    int GetLocalNotificationCount() override { return NotificationServicesImpl::GetLocalNotificationCount(); }
    int GetRemoteNotificationCount() override { return NotificationServicesImpl::GetRemoteNotificationCount(); }
    void* CopyReceivedLocalNotification(int index) override
    {
        return NotificationServicesImpl::GetLocalNotification(index).release();
    }
    void* CopyReceivedRemoteNotification(int index) override
    {
        return NotificationServicesImpl::GetRemoteNotification(index).release();
    }
    void ClearLocalNotifications() override { NotificationServicesImpl::ClearLocalNotifications(); }
    void ClearRemoteNotifications() override { NotificationServicesImpl::ClearRemoteNotifications(); }
    std::vector<void*> CopyScheduledLocalNotifications() override
    {
        std::vector<void*> records;
        for (LocalNotificationImpl& scheduled : NotificationServicesImpl::GetScheduledLocalNotifications())
            records.push_back(new LocalNotificationImpl(std::move(scheduled)));
        return records;
    }
    void ScheduleLocalNotification(void* record) override
    {
        NotificationServicesImpl::ScheduleLocalNotification(Local(record));
    }
    void PresentLocalNotificationNow(void* record) override
    {
        NotificationServicesImpl::PresentLocalNotificationNow(Local(record));
    }
    void CancelLocalNotification(void* record) override
    {
        NotificationServicesImpl::CancelLocalNotification(Local(record));
    }
    void CancelAllLocalNotifications() override { NotificationServicesImpl::CancelAllLocalNotifications(); }

    void RegisterForRemoteNotificationTypes(int types) override
    {
        NotificationServicesImpl::RegisterForRemoteNotificationTypes(types);
    }
    void UnregisterForRemoteNotifications() override { NotificationServicesImpl::UnregisterForRemoteNotifications(); }
    int GetEnabledRemoteNotificationTypes() override
    {
        return NotificationServicesImpl::GetEnabledRemoteNotificationTypes();
    }
    std::optional<std::vector<std::uint8_t>> GetDeviceToken() override
    {
        const std::uint8_t* bytes = NotificationServicesImpl::GetDeviceTokenBytes();
        if (bytes == nullptr)
            return std::nullopt;
        return std::vector<std::uint8_t>(bytes, bytes + NotificationServicesImpl::GetDeviceTokenLength());
    }
    std::optional<std::string> GetRegistrationError() override
    {
        return TextOrNothing(NotificationServicesImpl::GetRegistrationError());
    }

    void* CreateLocalNotification() override { return new LocalNotificationImpl(LocalNotificationImpl::Create()); }
    void DestroyLocalNotification(void* record) override { delete static_cast<LocalNotificationImpl*>(record); }
    LocalTextView GetLocalText(void* record, LocalNotificationText text) override
    {
        const LocalNotificationImpl& local = Local(record);
        switch (text)
        {
            case LocalNotificationText::kAlertBody: return ViewOrNothing(local.GetAlertBody());
            case LocalNotificationText::kAlertAction: return ViewOrNothing(local.GetAlertAction());
            case LocalNotificationText::kAlertLaunchImage: return ViewOrNothing(local.GetAlertLaunchImage());
            case LocalNotificationText::kSoundName: return ViewOrNothing(local.GetSoundName());
            case LocalNotificationText::kTimeZone: return ViewOrNothing(local.GetTimeZone());
        }
        return {};
    }
    void SetLocalText(void* record, LocalNotificationText text, const std::optional<std::string>& value) override
    {
        LocalNotificationImpl& local = Local(record);
        switch (text)
        {
            case LocalNotificationText::kAlertBody: local.SetAlertBody(TextOrNull(value)); break;
            case LocalNotificationText::kAlertAction: local.SetAlertAction(TextOrNull(value)); break;
            case LocalNotificationText::kAlertLaunchImage: local.SetAlertLaunchImage(TextOrNull(value)); break;
            case LocalNotificationText::kSoundName: local.SetSoundName(TextOrNull(value)); break;
            case LocalNotificationText::kTimeZone: local.SetTimeZone(TextOrNull(value)); break;
        }
    }
    double GetFireDate(void* record) override { return Local(record).GetFireDate(); }
    void SetFireDate(void* record, double seconds) override { Local(record).SetFireDate(seconds); }
    bool GetHasAction(void* record) override { return Local(record).GetHasAction(); }
    void SetHasAction(void* record, bool hasAction) override { Local(record).SetHasAction(hasAction); }
    int GetBadgeNumber(void* record) override { return Local(record).GetApplicationIconBadgeNumber(); }
    void SetBadgeNumber(void* record, int number) override { Local(record).SetApplicationIconBadgeNumber(number); }
    int GetRepeatInterval(void* record) override { return Local(record).GetRepeatInterval(); }
    void SetRepeatInterval(void* record, int units) override { Local(record).SetRepeatInterval(units); }
    int GetRepeatCalendar(void* record) override { return Local(record).GetRepeatCalendar(); }
    void SetRepeatCalendar(void* record, int index) override { Local(record).SetRepeatCalendar(index); }
    MonoObject* GetLocalUserInfo(void* record) override { return Local(record).GetUserInfo(); }
    void SetLocalUserInfo(void* record, MonoObject* dictionary) override { Local(record).SetUserInfo(dictionary); }
    std::string GetDefaultSoundName() override { return LocalNotificationImpl::GetDefaultSoundName(); }

    void DestroyRemoteNotification(void* record) override { delete static_cast<RemoteNotificationImpl*>(record); }
    std::string GetRemoteAlertBody(void* record) override { return Remote(record).GetAlertBody(); }
    bool GetRemoteHasAction(void* record) override { return Remote(record).GetHasAction(); }
    int GetRemoteBadgeNumber(void* record) override { return Remote(record).GetApplicationIconBadgeNumber(); }
    std::string GetRemoteSoundName(void* record) override { return Remote(record).GetSoundName(); }
    MonoObject* GetRemoteUserInfo(void* record) override
    {
        const RemoteNotificationImpl& remote = Remote(record);
        return remote.GetUserInfoDictionary() != nullptr ? remote.GetUserInfo() : nullptr;
    }
};
} // namespace

void InstallPlayerNotificationHooks()
{
    static PlayerNotificationServices notifications;
    InstalledHooks<NotificationHooks>::Install(&notifications);
}

void UninstallPlayerNotificationHooks()
{
    InstalledHooks<NotificationHooks>::Install(nullptr);
}
