#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Frameworks/foundation/Value.h"
#include "Runtime/Mono/MonoIncludes.h"

// A remote notification as scripts read it: what the push payload's "aps"
// said, and every other key of the payload as user info.
class RemoteNotificationImpl
{
public:
    // A payload that is not a dictionary leaves every field at its default.
    static RemoteNotificationImpl FromPayload(const foundation::Value& payload);

    RemoteNotificationImpl() = default;
    // The user info is copied, so a copy never changes with its original.
    RemoteNotificationImpl(const RemoteNotificationImpl& other);
    RemoteNotificationImpl& operator=(const RemoteNotificationImpl& other);
    RemoteNotificationImpl(RemoteNotificationImpl&&) noexcept = default;
    RemoteNotificationImpl& operator=(RemoteNotificationImpl&&) noexcept = default;

    // Empty, never null, when the payload had none.
    const std::string& GetAlertBody() const { return m_AlertBody; }
    bool GetHasAction() const { return m_HasAction; }
    std::int32_t GetApplicationIconBadgeNumber() const { return m_ApplicationIconBadgeNumber; }
    const std::string& GetSoundName() const { return m_SoundName; }
    // Null when the payload had no keys besides "aps".
    const foundation::Dictionary* GetUserInfoDictionary() const { return m_UserInfo.get(); }
    // A Hashtable, empty, not null, when there is no user info.
    MonoObject* GetUserInfo() const;

    void Destroy();

private:
    void ReadAps(const foundation::Dictionary& aps);

    std::string m_AlertBody;
    bool m_HasAction = true;
    std::int32_t m_ApplicationIconBadgeNumber = 0;
    std::string m_SoundName;
    std::unique_ptr<foundation::Dictionary> m_UserInfo;
};
