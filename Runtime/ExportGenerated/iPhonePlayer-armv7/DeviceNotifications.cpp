#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/OwnedRecordBindings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Misc/NotificationHooks.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Utilities/BytesEqual.h"

// The internal calls of the device unit's notification classes:
// NotificationServices, LocalNotification and RemoteNotification. Each
// notification object keeps the shell's record in its first field from the
// call that made it to Destroy; a call on an object without one (destroyed,
// or made where the platform has no notifications) does nothing and reads
// null, 0 or false.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace DeviceNotificationBindings
{
NotificationHooks& Notifications()
{
    return InstalledHooks<NotificationHooks>::Get();
}

// A notification handed to NotificationServices must be there; its record
// need not.
void* RecordOfArgument(MonoObject* notification)
{
    return OwnedRecordSlot(RequireArgument(notification));
}

// A new script object of the engine class around a record the shell made.
MonoObject* NewNotification(const char* className, void* record)
{
    MonoObject* notification = mono_object_new(mono_domain_get(), GetMonoManager()->GetEngineClass(className));
    OwnedRecordSlot(notification) = record;
    return notification;
}

void RequireReceivedIndex(int index, int count)
{
    if (index < 0 || index >= count)
        RaiseMirunException("Index out of bounds.");
}

MonoString* OptionalTextToManaged(const std::optional<std::string>& text)
{
    return text ? NewManagedStringFromBytes(text->data(), text->size()) : nullptr;
}

// NotificationServices.
int GetLocalNotificationCount()
{
    return Notifications().GetLocalNotificationCount();
}

int GetRemoteNotificationCount()
{
    return Notifications().GetRemoteNotificationCount();
}

MonoObject* GetLocalNotification(int index)
{
    RequireReceivedIndex(index, Notifications().GetLocalNotificationCount());
    return NewNotification("LocalNotification", Notifications().CopyReceivedLocalNotification(index));
}

MonoObject* GetRemoteNotification(int index)
{
    RequireReceivedIndex(index, Notifications().GetRemoteNotificationCount());
    return NewNotification("RemoteNotification", Notifications().CopyReceivedRemoteNotification(index));
}

void ClearLocalNotifications()
{
    Notifications().ClearLocalNotifications();
}

void ClearRemoteNotifications()
{
    Notifications().ClearRemoteNotifications();
}

MonoArray* GetScheduledLocalNotifications()
{
    const std::vector<void*> records = Notifications().CopyScheduledLocalNotifications();
    MonoArray* array =
        mono_array_new(mono_domain_get(), GetMonoManager()->GetEngineClass("LocalNotification"), records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        mono_array_setref(array, i, NewNotification("LocalNotification", records[i]));
    return array;
}

template <auto Operation>
void HandOver(MonoObject* notification)
{
    if (void* record = RecordOfArgument(notification))
        (Notifications().*Operation)(record);
}

void CancelAllLocalNotifications()
{
    Notifications().CancelAllLocalNotifications();
}

void RegisterForRemoteNotificationTypes(int types)
{
    Notifications().RegisterForRemoteNotificationTypes(types);
}

void UnregisterForRemoteNotifications()
{
    Notifications().UnregisterForRemoteNotifications();
}

int GetEnabledRemoteNotificationTypes()
{
    return Notifications().GetEnabledRemoteNotificationTypes();
}

MonoArray* GetDeviceToken()
{
    const std::optional<std::vector<std::uint8_t>> token = Notifications().GetDeviceToken();
    if (!token)
        return nullptr;
    MonoArray* bytes = mono_array_new(mono_domain_get(), mono_get_byte_class(), token->size());
    if (!token->empty())
        std::memcpy(mono_array_addr(bytes, std::uint8_t, 0), token->data(), token->size());
    return bytes;
}

MonoString* GetRegistrationError()
{
    return OptionalTextToManaged(Notifications().GetRegistrationError());
}

// The last text one property read, with its managed string: scripts read a
// notification's texts again and again, and making a string from native code
// costs about a dozen internal calls. Strings are immutable, so an equal text
// hands back the same one; it is pinned, so its address stays good. The
// runtime has one domain for the process's life, and the one string per
// property lives as long.
class LastManagedText
{
public:
    MonoString* ToManaged(LocalTextView text)
    {
        const std::size_t size = text.Size();
        if (size == m_InlineSize && ShortBytesEqual((*text).data(), m_Text.data(), size))
            return m_String;
        return LastOrNew(text);
    }

private:
    // Out of line, with no text, long texts and new ones, so that handing
    // back the last string keeps nothing across a call.
    [[gnu::noinline]] MonoString* LastOrNew(LocalTextView text)
    {
        if (!text)
            return nullptr;
        const std::string_view view = *text;
        if (m_Handle != 0 && view == m_Text)
            return m_String;
        MonoString* made = NewManagedStringFromBytes(view.data(), view.size());
        if (m_Handle != 0)
            mono_gchandle_free(m_Handle);
        m_Handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(made), 1);
        m_String = made;
        m_Text = view;
        m_InlineSize = view.size() <= kBytesEqualInlineBytes ? view.size() : kNoInlineText;
        return made;
    }

    // A size that neither a text nor none has.
    static constexpr std::size_t kNoInlineText = LocalTextView::kNoneSize - 1;

    // The last text's size while its string is held and the text is short
    // enough to compare inline, else kNoInlineText: one comparison tells a
    // read whether the inline path can answer it.
    std::size_t m_InlineSize = kNoInlineText;
    std::uint32_t m_Handle = 0;
    MonoString* m_String = nullptr;
    std::string m_Text;
};

// One per property at namespace scope, made before any script runs, so that
// a read asks nothing about it first (a function's static would be guarded).
template <LocalNotificationText Text>
LastManagedText gLastLocalText;

// LocalNotification.
template <LocalNotificationText Text>
MonoString* GetLocalText(MonoObject* notification)
{
    void* record = OwnedRecordSlot(notification);
    // Without a shell every text reads as none.
    NotificationHooks* hooks = InstalledHooks<NotificationHooks>::Installed();
    if (record == nullptr || hooks == nullptr)
        return nullptr;
    return gLastLocalText<Text>.ToManaged(hooks->GetLocalText(record, Text));
}

// Null clears the text.
template <LocalNotificationText Text>
void SetLocalText(MonoObject* notification, MonoString* text)
{
    void* record = OwnedRecordSlot(notification);
    if (record == nullptr)
        return;
    Notifications().SetLocalText(record, Text,
                                 text != nullptr ? std::optional<std::string>(ManagedStringToStdString(text))
                                                 : std::nullopt);
}

double GetFireDate(MonoObject* notification)
{
    return ReadOwnedRecord<&NotificationHooks::GetFireDate>(notification);
}

void SetFireDate(MonoObject* notification, double seconds)
{
    ActOnOwnedRecord<&NotificationHooks::SetFireDate>(notification, seconds);
}

MonoObject* GetLocalUserInfo(MonoObject* notification)
{
    return ReadOwnedRecord<&NotificationHooks::GetLocalUserInfo>(notification);
}

void SetLocalUserInfo(MonoObject* notification, MonoObject* dictionary)
{
    ActOnOwnedRecord<&NotificationHooks::SetLocalUserInfo>(notification, dictionary);
}

MonoString* GetDefaultSoundName()
{
    return StdStringToManaged(Notifications().GetDefaultSoundName());
}

// RemoteNotification: texts are "" when the payload had none, and so without a record.
template <auto Getter>
MonoString* GetRemoteText(MonoObject* notification)
{
    return StdStringToManaged(ReadOwnedRecord<Getter>(notification));
}

MonoObject* GetRemoteUserInfo(MonoObject* notification)
{
    return ReadOwnedRecord<&NotificationHooks::GetRemoteUserInfo>(notification);
}

#define SERVICES_CALL(name, function) RegisterBinding<"MirunEngine.NotificationServices::" #name, function>
#define LOCAL_CALL(name, function) RegisterBinding<"MirunEngine.LocalNotification::" #name, function>
#define REMOTE_CALL(name, function) RegisterBinding<"MirunEngine.RemoteNotification::" #name, function>
#define LOCAL_TEXT(property, text)                                                  \
    LOCAL_CALL(get_##property, &GetLocalText<LocalNotificationText::text>),          \
        LOCAL_CALL(set_##property, &SetLocalText<LocalNotificationText::text>)

constexpr InternalCallRegistration kServicesRegistrations[] = {
    SERVICES_CALL(get_localNotificationCount, &GetLocalNotificationCount),
    SERVICES_CALL(GetLocalNotification, &GetLocalNotification),
    SERVICES_CALL(ScheduleLocalNotification, &HandOver<&NotificationHooks::ScheduleLocalNotification>),
    SERVICES_CALL(PresentLocalNotificationNow, &HandOver<&NotificationHooks::PresentLocalNotificationNow>),
    SERVICES_CALL(CancelLocalNotification, &HandOver<&NotificationHooks::CancelLocalNotification>),
    SERVICES_CALL(CancelAllLocalNotifications, &CancelAllLocalNotifications),
    SERVICES_CALL(get_scheduledLocalNotifications, &GetScheduledLocalNotifications),
    SERVICES_CALL(get_remoteNotificationCount, &GetRemoteNotificationCount),
    SERVICES_CALL(GetRemoteNotification, &GetRemoteNotification),
    SERVICES_CALL(ClearLocalNotifications, &ClearLocalNotifications),
    SERVICES_CALL(ClearRemoteNotifications, &ClearRemoteNotifications),
    SERVICES_CALL(RegisterForRemoteNotificationTypes, &RegisterForRemoteNotificationTypes),
    SERVICES_CALL(UnregisterForRemoteNotifications, &UnregisterForRemoteNotifications),
    SERVICES_CALL(get_enabledRemoteNotificationTypes, &GetEnabledRemoteNotificationTypes),
    SERVICES_CALL(get_deviceToken, &GetDeviceToken),
    SERVICES_CALL(get_registrationError, &GetRegistrationError),
};
constexpr InternalCallRegistration kLocalRegistrations[] = {
    LOCAL_CALL(InitWrapper, (&MakeOwnedRecord<&NotificationHooks::CreateLocalNotification,
                                              &NotificationHooks::DestroyLocalNotification>)),
    LOCAL_CALL(Destroy, &ReleaseOwnedRecord<&NotificationHooks::DestroyLocalNotification>),
    LOCAL_CALL(GetFireDate, &GetFireDate),
    LOCAL_CALL(SetFireDate, &SetFireDate),
    LOCAL_TEXT(timeZone, kTimeZone),
    LOCAL_CALL(get_repeatInterval, &GetOwnedRecordNumber<&NotificationHooks::GetRepeatInterval>),
    LOCAL_CALL(set_repeatInterval, &SetOwnedRecordNumber<&NotificationHooks::SetRepeatInterval>),
    LOCAL_CALL(get_repeatCalendar, &GetOwnedRecordNumber<&NotificationHooks::GetRepeatCalendar>),
    LOCAL_CALL(set_repeatCalendar, &SetOwnedRecordNumber<&NotificationHooks::SetRepeatCalendar>),
    LOCAL_TEXT(alertBody, kAlertBody),
    LOCAL_TEXT(alertAction, kAlertAction),
    LOCAL_CALL(get_hasAction, &GetOwnedRecordFlag<&NotificationHooks::GetHasAction>),
    LOCAL_CALL(set_hasAction, &SetOwnedRecordFlag<&NotificationHooks::SetHasAction>),
    LOCAL_TEXT(alertLaunchImage, kAlertLaunchImage),
    LOCAL_CALL(get_applicationIconBadgeNumber, &GetOwnedRecordNumber<&NotificationHooks::GetBadgeNumber>),
    LOCAL_CALL(set_applicationIconBadgeNumber, &SetOwnedRecordNumber<&NotificationHooks::SetBadgeNumber>),
    LOCAL_TEXT(soundName, kSoundName),
    LOCAL_CALL(get_defaultSoundName, &GetDefaultSoundName),
    LOCAL_CALL(get_userInfo, &GetLocalUserInfo),
    LOCAL_CALL(set_userInfo, &SetLocalUserInfo),
};
constexpr InternalCallRegistration kRemoteRegistrations[] = {
    REMOTE_CALL(get_alertBody, &GetRemoteText<&NotificationHooks::GetRemoteAlertBody>),
    REMOTE_CALL(get_hasAction, &GetOwnedRecordFlag<&NotificationHooks::GetRemoteHasAction>),
    REMOTE_CALL(get_applicationIconBadgeNumber, &GetOwnedRecordNumber<&NotificationHooks::GetRemoteBadgeNumber>),
    REMOTE_CALL(get_soundName, &GetRemoteText<&NotificationHooks::GetRemoteSoundName>),
    REMOTE_CALL(get_userInfo, &GetRemoteUserInfo),
    REMOTE_CALL(Destroy, &ReleaseOwnedRecord<&NotificationHooks::DestroyRemoteNotification>),
};
#undef SERVICES_CALL
#undef LOCAL_CALL
#undef REMOTE_CALL
#undef LOCAL_TEXT
} // namespace DeviceNotificationBindings

void InstallDeviceNotificationBindings()
{
    using namespace DeviceNotificationBindings;
    SetInternalCallRegistrations("MirunEngine.NotificationServices", kServicesRegistrations);
    SetInternalCallRegistrations("MirunEngine.LocalNotification", kLocalRegistrations);
    SetInternalCallRegistrations("MirunEngine.RemoteNotification", kRemoteRegistrations);
}
