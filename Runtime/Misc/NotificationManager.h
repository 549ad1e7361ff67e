#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/GlobalGameManager.h"

struct MessageIdentifier;

using NotificationCallback = void (*)(Object* receiver, void* userData);

// Tells subscribers when something happens to a particular object, without
// the object knowing who listens. Registrations are about one receiver (or
// none) and are removed only by their subscriber, by its user data.
class NotificationManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 52;
    static constexpr const char* kClassName = "NotificationManager";
    static constexpr bool kIsAbstract = false;

    // Numbers the notifications by name and makes one registration map for each.
    NotificationManager(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }

    // Registering the same triple twice makes two registrations.
    void RegisterCallback(const MessageIdentifier& notification, NotificationCallback callback, void* userData,
                          Object* receiver = nullptr);
    // False when no registration of the notification had that user data.
    bool UnregisterCallbacks(const MessageIdentifier& notification, void* userData);
    // Calls the receiver's registrations in the order they were made; those
    // that a callback removes before their turn are skipped, those it adds
    // wait for the next post.
    void PostNotification(const MessageIdentifier& notification, Object* receiver = nullptr);

private:
    struct Registration
    {
        void* userData;
        NotificationCallback callback;
        // Tells registrations apart while a post runs.
        std::uint64_t serial;
    };
    // Receiver instance ID to registration; equal receivers keep their order.
    using RegistrationMap = std::multimap<int, Registration>;

    RegistrationMap* RegistrationsOf(const MessageIdentifier& notification);

    std::vector<RegistrationMap> m_Registrations;
    std::uint64_t m_NextSerial = 0;
};

// Null until the manager is made.
NotificationManager* GetNotificationManager();
