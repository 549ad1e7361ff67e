/*
 * Turns a push payload into a record for scripts: "aps" is spread over the alert, badge and sound
 * fields, and the other keys are gathered in a dictionary the record owns. That dictionary is made
 * on the first such key, so a null pointer means no user info, and copying and conversion both
 * allow for it.
 */
#include "PlatformDependent/iPhonePlayer/RemoteNotificationImpl.h"

#include <utility>

#include "PlatformDependent/iPhonePlayer/UserInfoConversion.h"

RemoteNotificationImpl RemoteNotificationImpl::FromPayload(const foundation::Value& payload)
{
    RemoteNotificationImpl record;
    const foundation::Dictionary* entries = payload.dictionary();
    if (entries == nullptr)
        return record;
    for (const auto& [key, value] : *entries)
    {
        // An "aps" that is not a dictionary takes neither branch: it is dropped and does not show
        // up as user info.
        if (key != "aps")
        {
            if (!record.m_UserInfo)
                record.m_UserInfo = std::make_unique<foundation::Dictionary>();
            record.m_UserInfo->set(key, value);
        }
        else if (const foundation::Dictionary* aps = value.dictionary())
        {
            record.ReadAps(*aps);
        }
    }
    return record;
}

// Texts are taken only from strings; the badge goes through the value's own
// number conversion, so a text or an out-of-range badge cannot trap.
void RemoteNotificationImpl::ReadAps(const foundation::Dictionary& aps)
{
    if (const foundation::Value* alert = aps.find("alert"))
    {
        // The alert is either plain text or a dictionary; only the dictionary form can change
        // m_HasAction, which otherwise stays true.
        if (const foundation::Dictionary* details = alert->dictionary())
        {
            if (const foundation::Value* body = details->find("body"))
                m_AlertBody = body->stringOr();
            if (const foundation::Value* showView = details->find("show-view"))
                m_HasAction = showView->boolValue();
        }
        else
        {
            m_AlertBody = alert->stringOr();
        }
    }
    if (const foundation::Value* badge = aps.find("badge"))
        m_ApplicationIconBadgeNumber = static_cast<std::int32_t>(badge->integerValue());
    if (const foundation::Value* sound = aps.find("sound"))
        m_SoundName = sound->stringOr();
}

// The unique_ptr rules out a default copy, so the dictionary is cloned by hand; a new field must
// be added to this list too.
RemoteNotificationImpl::RemoteNotificationImpl(const RemoteNotificationImpl& other)
    : m_AlertBody(other.m_AlertBody),
      m_HasAction(other.m_HasAction),
      m_ApplicationIconBadgeNumber(other.m_ApplicationIconBadgeNumber),
      m_SoundName(other.m_SoundName),
      m_UserInfo(other.m_UserInfo ? std::make_unique<foundation::Dictionary>(*other.m_UserInfo) : nullptr)
{
}

RemoteNotificationImpl& RemoteNotificationImpl::operator=(const RemoteNotificationImpl& other)
{
    if (this != &other)
        *this = RemoteNotificationImpl(other);
    return *this;
}

MonoObject* RemoteNotificationImpl::GetUserInfo() const
{
    return ConvertPlatformDictionaryToHashtable(m_UserInfo ? *m_UserInfo : foundation::Dictionary{});
}

void RemoteNotificationImpl::Destroy()
{
    // The badge number and m_HasAction keep their values; a second call finds nothing left to
    // release.
    m_AlertBody.clear();
    m_SoundName.clear();
    m_UserInfo.reset();
}
