/*
 * Connects the engine's notification hooks to the player's notification services and to single
 * notification records. Records cross the interface as void pointers to heap objects that the
 * caller owns: the create and copy hooks give them out, and the matching destroy hook deletes
 * them. Local and remote records are different types behind the same void pointer, so each must go
 * only to hooks of its own kind. Local texts are read straight from the platform notification
 * through a table of member pointers, but written through the record's setters.
 */
#include "PlatformDependent/iPhonePlayer/PlayerNotificationHooks.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Frameworks/ui/LocalNotification.h"
#include "PlatformDependent/iPhonePlayer/LocalNotificationImpl.h"
#include "PlatformDependent/iPhonePlayer/PlayerNotifications.h"
#include "PlatformDependent/iPhonePlayer/RemoteNotificationImpl.h"
#include "Runtime/Misc/NotificationHooks.h"

namespace
{
// Nothing checks the type or tests for null, so the pointer must be a live local record that these
// hooks gave out.
LocalNotificationImpl& Local(void* record)
{
    return *static_cast<LocalNotificationImpl*>(record);
}

// Gives const access, since the remote hooks only read the record. The pointer must be a live
// remote record.
const RemoteNotificationImpl& Remote(void* record)
{
    return *static_cast<const RemoteNotificationImpl*>(record);
}

std::optional<std::string> TextOrNothing(const char* text)
{
    // Building a std::string from a null pointer is undefined, so null becomes an absent value. An
    // empty text stays a present, empty string, and callers can tell the two apart.
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// The platform's text as it holds it: its length is known, so a read need not measure it.
LocalTextView ViewOf(const std::optional<std::string>& text)
{
    // A text that is not set gives a default view, while one that is set but empty is still passed
    // on as a text.
    return text ? LocalTextView(*text) : LocalTextView();
}

const char* TextOrNull(const std::optional<std::string>& text)
{
    // The pointer belongs to the optional's own string, so it is valid only while that optional
    // lives unchanged. The setters below use it within one call.
    return text ? text->c_str() : nullptr;
}

// The platform notification's field behind each script text, by the text's
// number, so that a read finds it without a branch.
using PlatformText = std::optional<std::string> ui::LocalNotification::*;
// Takes kTimeZone as the highest number among the texts. A text added after it would index past
// the table unless this line changes too.
constexpr std::size_t kPlatformTextCount = static_cast<std::size_t>(LocalNotificationText::kTimeZone) + 1;
// Filled at compile time, each entry placed by its enumerator's number, so the order of the lines
// does not matter. A text left out would keep a null member pointer, and reading through that is
// undefined.
constexpr std::array<PlatformText, kPlatformTextCount> kPlatformTexts = [] {
    std::array<PlatformText, kPlatformTextCount> fields {};
    fields[static_cast<std::size_t>(LocalNotificationText::kAlertBody)] = &ui::LocalNotification::alertBody;
    fields[static_cast<std::size_t>(LocalNotificationText::kAlertAction)] = &ui::LocalNotification::alertAction;
    fields[static_cast<std::size_t>(LocalNotificationText::kAlertLaunchImage)] =
        &ui::LocalNotification::alertLaunchImage;
    fields[static_cast<std::size_t>(LocalNotificationText::kSoundName)] = &ui::LocalNotification::soundName;
    fields[static_cast<std::size_t>(LocalNotificationText::kTimeZone)] = &ui::LocalNotification::timeZone;
    return fields;
}();

class PlayerNotificationServices final : public NotificationHooks
{
public:
    int GetLocalNotificationCount() override { return NotificationServicesImpl::GetLocalNotificationCount(); }
    int GetRemoteNotificationCount() override { return NotificationServicesImpl::GetRemoteNotificationCount(); }
    void* CopyReceivedLocalNotification(int index) override
    {
        // release() passes ownership to the caller, who must return the record to
        // DestroyLocalNotification. An index outside the list gives null.
        return NotificationServicesImpl::GetLocalNotification(index).release();
    }
    void* CopyReceivedRemoteNotification(int index) override
    {
        // Owned by the caller in the same way, but to be returned to DestroyRemoteNotification,
        // because delete needs the right type.
        return NotificationServicesImpl::GetRemoteNotification(index).release();
    }
    void ClearLocalNotifications() override { NotificationServicesImpl::ClearLocalNotifications(); }
    void ClearRemoteNotifications() override { NotificationServicesImpl::ClearRemoteNotifications(); }
    std::vector<void*> CopyScheduledLocalNotifications() override
    {
        std::vector<void*> records;
        // The returned vector lives only as long as the loop, so each record is moved into a heap
        // object of its own. Two scheduled notifications give two pointers, and the caller must
        // destroy each of them.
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
        // Null bytes mean that no token is held, which is reported as an absent value and not as
        // an empty vector.
        if (bytes == nullptr)
            return std::nullopt;
        // Copies the token, so the result outlives a later registration that clears it. For a
        // token of 4 bytes the range runs from bytes up to, but not including, bytes + 4.
        return std::vector<std::uint8_t>(bytes, bytes + NotificationServicesImpl::GetDeviceTokenLength());
    }
    std::optional<std::string> GetRegistrationError() override
    {
        // An absent value means that no failure has been recorded since registration was last
        // started or undone.
        return TextOrNothing(NotificationServicesImpl::GetRegistrationError());
    }

    void* CreateLocalNotification() override { return new LocalNotificationImpl(LocalNotificationImpl::Create()); }
    void DestroyLocalNotification(void* record) override { delete static_cast<LocalNotificationImpl*>(record); }
    // The platform notification's field, read as the record's getters read
    // it: nothing without a notification or for a text not set.
    LocalTextView GetLocalText(void* record, LocalNotificationText text) override
    {
        const ui::LocalNotification* platform = Local(record).GetNotification();
        if (platform == nullptr)
            return {};
        // The text's number is used as the index without a range check, so it must be one of the
        // enumerators in the table.
        return ViewOf(platform->*kPlatformTexts[static_cast<std::size_t>(text)]);
    }
    void SetLocalText(void* record, LocalNotificationText text, const std::optional<std::string>& value) override
    {
        LocalNotificationImpl& local = Local(record);
        // An absent value reaches the setter as null and an empty one as "", so the difference is
        // kept. There is no default case: a number outside the enumerators changes nothing, and
        // compilers can warn when a new text has no case.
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

    // Casts back to the remote type before deleting, since deleting through a void pointer would
    // run no destructor.
    void DestroyRemoteNotification(void* record) override { delete static_cast<RemoteNotificationImpl*>(record); }
    std::string GetRemoteAlertBody(void* record) override { return Remote(record).GetAlertBody(); }
    bool GetRemoteHasAction(void* record) override { return Remote(record).GetHasAction(); }
    int GetRemoteBadgeNumber(void* record) override { return Remote(record).GetApplicationIconBadgeNumber(); }
    std::string GetRemoteSoundName(void* record) override { return Remote(record).GetSoundName(); }
    MonoObject* GetRemoteUserInfo(void* record) override
    {
        const RemoteNotificationImpl& remote = Remote(record);
        // Without a dictionary in the record the hook answers null and GetUserInfo is not called.
        return remote.GetUserInfoDictionary() != nullptr ? remote.GetUserInfo() : nullptr;
    }
};
} // namespace

void InstallPlayerNotificationHooks()
{
    // A function-local static outlives every use through the hook, and installing again after an
    // uninstall reuses it.
    static PlayerNotificationServices notifications;
    InstalledHooks<NotificationHooks>::Install(&notifications);
}

void UninstallPlayerNotificationHooks()
{
    InstalledHooks<NotificationHooks>::Install(nullptr);
}
