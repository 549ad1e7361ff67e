/*
 * Checks how NotificationManager registers, posts and removes callbacks, using callbacks that
 * append to one list of strings. Most entries read name@instance ID, so a single comparison covers
 * who was called, for which receiver and in what order. The user data pointer given at
 * registration is both the callback's argument and the key for removal, so it must stay valid
 * while a post can reach it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Misc/NotificationManager.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"

namespace
{
struct Subscriber
{
    std::string name;
    std::vector<std::string>* heard;
};

// The user data must point to a Subscriber, as the cast is unchecked. A post without a receiver is
// written as "none", for example "b@none".
void RecordNotification(Object* receiver, void* userData)
{
    const Subscriber& subscriber = *static_cast<Subscriber*>(userData);
    subscriber.heard->push_back(subscriber.name + "@" +
                                (receiver != nullptr ? std::to_string(receiver->GetInstanceID()) : "none"));
}

class NotificationManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = NewTestObject<NotificationManager>();
        first = NewTestObject<TestBaseObject>();
        second = NewTestObject<TestBaseObject>();
    }
    void TearDown() override
    {
        DestroyObjectLocked(second);
        DestroyObjectLocked(first);
        DestroyObjectLocked(manager);
    }

    std::string At(const Object* receiver, const std::string& name) const
    {
        return name + "@" + std::to_string(receiver->GetInstanceID());
    }

    NotificationManager* manager = nullptr;
    TestBaseObject* first = nullptr;
    TestBaseObject* second = nullptr;
    std::vector<std::string> heard;
};

TEST_F(NotificationManagerTest, NumbersTheNotificationsApartFromTheComponentMessages)
{
    // Notifications are numbered from 0 in their own sequence, so a number alone does not identify
    // one.
    EXPECT_EQ(kOnDestroyedComponent.messageID, 0);
}

// Subscriber a is registered for both receivers, yet a post to one of them calls it once. The post
// to first gives a then b, and the post to second gives a alone.
TEST_F(NotificationManagerTest, PostsReachTheReceiversRegistrationsInRegistrationOrder)
{
    Subscriber a{"a", &heard};
    Subscriber b{"b", &heard};
    manager->RegisterCallback(kOnDestroyedComponent, &RecordNotification, &a, first);
    manager->RegisterCallback(kOnDestroyedComponent, &RecordNotification, &b, first);
    manager->RegisterCallback(kOnDestroyedComponent, &RecordNotification, &a, second);

    manager->PostNotification(kOnDestroyedComponent, first);
    manager->PostNotification(kOnDestroyedComponent, second);
    EXPECT_EQ(heard, (std::vector<std::string>{At(first, "a"), At(first, "b"), At(second, "a")}));

    // A receiver-less registration answers only a receiver-less post.
    heard.clear();
    manager->RegisterCallback(kOnDestroyedComponent, &RecordNotification, &b);
    manager->PostNotification(kOnDestroyedComponent);
    EXPECT_EQ(heard, std::vector<std::string>{"b@none"});
}

// Removal goes by user data and not by receiver: one call takes a off both first and second. The
// second call finds nothing and returns false. Only b on second is left, so the post to first adds
// no entry.
TEST_F(NotificationManagerTest, UnregisteringRemovesEveryRegistrationOfTheSubscriber)
{
    Subscriber a{"a", &heard};
    Subscriber b{"b", &heard};
    manager->RegisterCallback(kOnDestroyedComponent, &RecordNotification, &a, first);
    manager->RegisterCallback(kOnDestroyedComponent, &RecordNotification, &a, second);
    manager->RegisterCallback(kOnDestroyedComponent, &RecordNotification, &b, second);

    EXPECT_TRUE(manager->UnregisterCallbacks(kOnDestroyedComponent, &a));
    EXPECT_FALSE(manager->UnregisterCallbacks(kOnDestroyedComponent, &a));
    manager->PostNotification(kOnDestroyedComponent, first);
    manager->PostNotification(kOnDestroyedComponent, second);
    EXPECT_EQ(heard, std::vector<std::string>{At(second, "b")});
}

struct SelfRemovingSubscriber
{
    NotificationManager* manager;
    // Untyped because it serves only as a removal key and is not dereferenced here.
    void* alsoRemove;
    Subscriber* toAdd;
    Object* receiver;
    std::vector<std::string>* heard;
};

// Changes the list while the manager is going through it: it removes itself, then a registration
// not yet reached, then adds a new one for the same receiver.
void UnregisterDuringPost(Object* receiver, void* userData)
{
    auto& subscriber = *static_cast<SelfRemovingSubscriber*>(userData);
    subscriber.heard->push_back("remover");
    subscriber.manager->UnregisterCallbacks(kOnDestroyedComponent, &subscriber);
    subscriber.manager->UnregisterCallbacks(kOnDestroyedComponent, subscriber.alsoRemove);
    subscriber.manager->RegisterCallback(kOnDestroyedComponent, &RecordNotification, subscriber.toAdd, receiver);
}

// The order is remover, skipped, kept. In the first post remover runs, skipped is gone before its
// turn, kept still runs, and added has to wait because it joined during the post. The second post
// finds kept, then added.
TEST_F(NotificationManagerTest, CallbacksMayChangeTheRegistrationsDuringAPost)
{
    Subscriber skipped{"skipped", &heard};
    Subscriber kept{"kept", &heard};
    Subscriber added{"added", &heard};
    SelfRemovingSubscriber remover{manager, &skipped, &added, first, &heard};
    manager->RegisterCallback(kOnDestroyedComponent, &UnregisterDuringPost, &remover, first);
    manager->RegisterCallback(kOnDestroyedComponent, &RecordNotification, &skipped, first);
    manager->RegisterCallback(kOnDestroyedComponent, &RecordNotification, &kept, first);

    manager->PostNotification(kOnDestroyedComponent, first);
    EXPECT_EQ(heard, (std::vector<std::string>{"remover", At(first, "kept")}));

    heard.clear();
    manager->PostNotification(kOnDestroyedComponent, first);
    EXPECT_EQ(heard, (std::vector<std::string>{At(first, "kept"), At(first, "added")}));
}

TEST_F(NotificationManagerTest, ComponentMessagesAreNotNotifications)
{
    Subscriber a{"a", &heard};
    manager->RegisterCallback(kOnDestroyedComponent, &RecordNotification, &a, first);
    // The test rests on both messages having the same number; if they differed, it would not show
    // that the manager tells the two kinds apart.
    ASSERT_EQ(kForceRecreateCollider.messageID, kOnDestroyedComponent.messageID);
    manager->PostNotification(kForceRecreateCollider, first);
    EXPECT_FALSE(manager->UnregisterCallbacks(kForceRecreateCollider, &a));
    EXPECT_TRUE(heard.empty());
}
} // namespace
