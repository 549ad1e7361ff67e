/*
 * Delivers notifications to callbacks filed under the notification's number and the receiver's
 * instance ID. The constructor hands out the numbers and sizes the list of maps; registering,
 * unregistering and posting all find their map through RegistrationsOf and do nothing when there
 * is none. Each registration carries a rising serial, which lets a post survive callbacks that
 * change the map it is walking.
 */
#include "Runtime/Misc/NotificationManager.h"

#include <algorithm>
#include <iterator>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

namespace
{
// Registrations without a receiver are filed under 0, where a post without a receiver looks for
// them.
int ReceiverKey(const Object* receiver)
{
    return receiver != nullptr ? receiver->GetInstanceID() : 0;
}
} // namespace

NotificationManager::NotificationManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    const SortedMessages notifications = GetSortedMessages(true);
    m_Registrations.resize(notifications.size());
    for (MessageIdentifier* identifier : GetRegisteredMessageIdentifiers())
    {
        if (!identifier->HasOption(MessageOptionNotification))
            continue;
        const auto found = notifications.find(identifier->messageName);
        // The number is the name's position in the sorted notifications: the third name gets 2,
        // which is also its index in m_Registrations.
        if (found != notifications.end())
            identifier->messageID = static_cast<int>(std::distance(notifications.begin(), found));
    }
}

NotificationManager::RegistrationMap* NotificationManager::RegistrationsOf(const MessageIdentifier& notification)
{
    // A component message shares its numbers with the notifications.
    if (!notification.HasOption(MessageOptionNotification) || notification.messageID < 0 ||
        static_cast<std::size_t>(notification.messageID) >= m_Registrations.size())
        return nullptr;
    return &m_Registrations[notification.messageID];
}

void NotificationManager::RegisterCallback(const MessageIdentifier& notification, NotificationCallback callback,
                                           void* userData, Object* receiver)
{
    RegistrationMap* registrations = RegistrationsOf(notification);
    if (registrations != nullptr)
        registrations->emplace(ReceiverKey(receiver), Registration{userData, callback, m_NextSerial++});
}

// Goes through the registrations of all receivers, so one call drops everything this user data has
// on the notification.
bool NotificationManager::UnregisterCallbacks(const MessageIdentifier& notification, void* userData)
{
    RegistrationMap* registrations = RegistrationsOf(notification);
    if (registrations == nullptr)
        return false;
    return std::erase_if(*registrations, [userData](const auto& entry) { return entry.second.userData == userData; }) !=
           0;
}

// Notes the serials due first, then looks each one up again before its call. With 4, 7 and 9 due,
// if callback 4 removes 7 and adds 10, then only 9 still runs.
void NotificationManager::PostNotification(const MessageIdentifier& notification, Object* receiver)
{
    RegistrationMap* registrations = RegistrationsOf(notification);
    if (registrations == nullptr)
        return;
    const int key = ReceiverKey(receiver);
    std::vector<std::uint64_t> due;
    const auto [first, last] = registrations->equal_range(key);
    for (auto entry = first; entry != last; ++entry)
        due.push_back(entry->second.serial);

    for (const std::uint64_t serial : due)
    {
        // The range is searched anew for each serial because the previous callback may have erased
        // the entries that older iterators pointed to.
        const auto [begin, end] = registrations->equal_range(key);
        const auto stillRegistered =
            std::find_if(begin, end, [serial](const auto& entry) { return entry.second.serial == serial; });
        if (stillRegistered == end)
            continue;
        // A copy, because the callback may unregister itself and so destroy the entry in the map.
        const Registration registration = stillRegistered->second;
        registration.callback(receiver, registration.userData);
    }
}

NotificationManager* GetNotificationManager()
{
    return static_cast<NotificationManager*>(GetGlobalManager(kNotificationManagerSlot));
}
