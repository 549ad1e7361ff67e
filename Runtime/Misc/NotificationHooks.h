#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Mono/MonoIncludes.h"

// The texts of a script's local notification.
enum class LocalNotificationText
{
    kAlertBody,
    kAlertAction,
    kAlertLaunchImage,
    kSoundName,
    kTimeZone // last: tables by text are sized by it
};

// A record's text as the shell holds it, or none. Two words, so that the
// shell's answer comes back in registers rather than through memory. None has
// a size no text has, so a reader that compares sizes first meets it without
// a test of its own.
class LocalTextView
{
public:
    static constexpr std::size_t kNoneSize = SIZE_MAX;

    constexpr LocalTextView() = default;
    constexpr LocalTextView(std::string_view text) : m_Data(text.data()), m_Size(text.size()) {}

    constexpr explicit operator bool() const { return m_Size != kNoneSize; }
    constexpr std::string_view operator*() const { return {m_Data, m_Size}; }
    constexpr std::size_t Size() const { return m_Size; }

private:
    const char* m_Data = nullptr;
    std::size_t m_Size = kNoneSize;
};

// The scripts' local and remote notifications. Each script notification
// keeps one record the shell makes, opaque here, until it destroys it.
// Without the shell there are no notifications: lists are empty, records
// are none and every getter reads 0, false or nothing.
class NotificationHooks
{
public:
    virtual ~NotificationHooks() = default;

    // What the app was told while it ran, oldest first.
    virtual int GetLocalNotificationCount() { return 0; }
    virtual int GetRemoteNotificationCount() { return 0; }
    // A new record copying the received one; the caller owns it. Null
    // outside the list.
    virtual void* CopyReceivedLocalNotification(int /*index*/) { return nullptr; }
    virtual void* CopyReceivedRemoteNotification(int /*index*/) { return nullptr; }
    virtual void ClearLocalNotifications() {}
    virtual void ClearRemoteNotifications() {}
    // New records, one per scheduled notification, in scheduling order.
    virtual std::vector<void*> CopyScheduledLocalNotifications() { return {}; }
    virtual void ScheduleLocalNotification(void* /*record*/) {}
    virtual void PresentLocalNotificationNow(void* /*record*/) {}
    virtual void CancelLocalNotification(void* /*record*/) {}
    virtual void CancelAllLocalNotifications() {}

    // Drops the earlier token and error first.
    virtual void RegisterForRemoteNotificationTypes(int /*types*/) {}
    virtual void UnregisterForRemoteNotifications() {}
    virtual int GetEnabledRemoteNotificationTypes() { return 0; }
    // Nothing until a token arrives / while registration has not failed.
    virtual std::optional<std::vector<std::uint8_t>> GetDeviceToken() { return std::nullopt; }
    virtual std::optional<std::string> GetRegistrationError() { return std::nullopt; }

    virtual void* CreateLocalNotification() { return nullptr; }
    // Also from a script object's finalizer thread.
    virtual void DestroyLocalNotification(void* /*record*/) {}
    // Nothing for a text not set; nothing given clears it. A text read is the
    // record's own, good until that text is set again or the record destroyed.
    // The default is out of line: seen inline, it is the only answer the
    // compiler knows, and a reader would test for it before every call.
    virtual LocalTextView GetLocalText(void* record, LocalNotificationText text);
    virtual void SetLocalText(void* /*record*/, LocalNotificationText /*text*/, const std::optional<std::string>&) {}
    // Seconds since 2001-01-01 00:00:00 UTC.
    virtual double GetFireDate(void* /*record*/) { return 0; }
    virtual void SetFireDate(void* /*record*/, double /*seconds*/) {}
    virtual bool GetHasAction(void* /*record*/) { return false; }
    virtual void SetHasAction(void* /*record*/, bool /*hasAction*/) {}
    virtual int GetBadgeNumber(void* /*record*/) { return 0; }
    virtual void SetBadgeNumber(void* /*record*/, int /*number*/) {}
    // Calendar units, passed through.
    virtual int GetRepeatInterval(void* /*record*/) { return 0; }
    virtual void SetRepeatInterval(void* /*record*/, int /*units*/) {}
    // Indices of the shell's calendar table; one it cannot make is ignored.
    virtual int GetRepeatCalendar(void* /*record*/) { return 0; }
    virtual void SetRepeatCalendar(void* /*record*/, int /*index*/) {}
    // A script's dictionary either way; a key or value the other side cannot
    // hold raises the engine's script exception.
    virtual MonoObject* GetLocalUserInfo(void* /*record*/) { return nullptr; }
    virtual void SetLocalUserInfo(void* /*record*/, MonoObject* /*dictionary*/) {}
    virtual std::string GetDefaultSoundName() { return {}; }

    // Also from a script object's finalizer thread.
    virtual void DestroyRemoteNotification(void* /*record*/) {}
    // "" when the payload had none.
    virtual std::string GetRemoteAlertBody(void* /*record*/) { return {}; }
    virtual bool GetRemoteHasAction(void* /*record*/) { return false; }
    virtual int GetRemoteBadgeNumber(void* /*record*/) { return 0; }
    virtual std::string GetRemoteSoundName(void* /*record*/) { return {}; }
    // A Hashtable; null when the payload had nothing besides "aps".
    virtual MonoObject* GetRemoteUserInfo(void* /*record*/) { return nullptr; }
};
