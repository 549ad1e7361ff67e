/*
 * Tests the C# local and remote notification classes against a fake of the device's services,
 * hooked in for the whole life of the fixture. A test fills the fake's received lists, token or
 * error, runs a C# case, and checks what was handed over, cleared or released. Managed code gets
 * pointers to copies that the fake owns, so the received lists can be cleared while those copies
 * are still in use.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Misc/NotificationHooks.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/support/ScopedHooks.h"
#include "tests/support/managed/ManagedTestHarness.h"

using ::testing::ElementsAre;

namespace
{
struct FakeLocal
{
    // A missing key means that the text is not set, which is different from an empty string.
    std::map<LocalNotificationText, std::string> texts;
    double fireDate = 0;
    bool hasAction = false;
    int badge = 0;
    int interval = 0;
    int calendar = 0;
    std::uint32_t userInfo = 0; // a GC handle
};

// Tests fill this by position, as in {"Hi", true, 3} for body, hasAction and badge, so the order
// of the fields must stay.
struct FakeRemote
{
    std::string body;
    bool hasAction = true;
    int badge = 0;
};

// The device's notification services. Records stay with the fake until it
// goes, so a finalizer that runs late never reaches freed memory; records of
// another fake are left alone.
class FakeNotifications final : public NotificationHooks
{
public:
    ~FakeNotifications() override
    {
        // A GC handle is a plain number that no destructor frees, so handles still held by the
        // records are given back here, while the Mono runtime is running.
        for (const std::unique_ptr<FakeLocal>& local : m_Locals)
            if (local->userInfo != 0)
                mono_gchandle_free(local->userInfo);
    }

    int GetLocalNotificationCount() override { return static_cast<int>(receivedLocal.size()); }
    int GetRemoteNotificationCount() override { return static_cast<int>(receivedRemote.size()); }
    // The index is not checked: it must be from 0 to one less than the count, so 0 or 1 when two
    // were received. Each call makes a new record, even for the same index.
    void* CopyReceivedLocalNotification(int index) override
    {
        return NewLocal(receivedLocal[static_cast<std::size_t>(index)]);
    }
    void* CopyReceivedRemoteNotification(int index) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Remotes.emplace_back(std::make_unique<FakeRemote>(receivedRemote[static_cast<std::size_t>(index)]))
            .get();
    }
    // Empties just the list that later copies are taken from; records already copied out are held
    // elsewhere and stay valid.
    void ClearLocalNotifications() override { receivedLocal.clear(); }
    void ClearRemoteNotifications() override { receivedRemote.clear(); }
    // Gives two new blank records on each call, whatever was scheduled before.
    std::vector<void*> CopyScheduledLocalNotifications() override { return {NewLocal({}), NewLocal({})}; }
    // Nothing is really scheduled. This call and the three below note their name and record in
    // handedOver, so a test can check both the order and which record came through.
    void ScheduleLocalNotification(void* record) override { handedOver.push_back({"schedule", record}); }
    void PresentLocalNotificationNow(void* record) override { handedOver.push_back({"present", record}); }
    void CancelLocalNotification(void* record) override { handedOver.push_back({"cancel", record}); }
    void CancelAllLocalNotifications() override { handedOver.push_back({"cancel all", nullptr}); }

    // A new registration drops the token and the error of an earlier one, so C# sees neither until
    // a test sets them again.
    void RegisterForRemoteNotificationTypes(int types) override
    {
        token.reset();
        error.reset();
        enabledTypes = types;
    }
    // Only the token goes; the enabled types and the error stay as they were.
    void UnregisterForRemoteNotifications() override { token.reset(); }
    int GetEnabledRemoteNotificationTypes() override { return enabledTypes; }
    std::optional<std::vector<std::uint8_t>> GetDeviceToken() override { return token; }
    std::optional<std::string> GetRegistrationError() override { return error; }

    void* CreateLocalNotification() override { return NewLocal({}); }
    void DestroyLocalNotification(void* record) override { Destroyed(record); }
    LocalTextView GetLocalText(void* record, LocalNotificationText text) override
    {
        const auto& texts = Local(record).texts;
        const auto found = texts.find(text);
        // A text that is not set gives a default LocalTextView, not one made from an empty string.
        return found != texts.end() ? LocalTextView(found->second) : LocalTextView();
    }
    void SetLocalText(void* record, LocalNotificationText text, const std::optional<std::string>& value) override
    {
        // No value removes the key, so the text reads as not set again, while an empty string is
        // stored like other texts.
        if (value)
            Local(record).texts[text] = *value;
        else
            Local(record).texts.erase(text);
    }
    double GetFireDate(void* record) override { return Local(record).fireDate; }
    void SetFireDate(void* record, double seconds) override { Local(record).fireDate = seconds; }
    bool GetHasAction(void* record) override { return Local(record).hasAction; }
    void SetHasAction(void* record, bool hasAction) override { Local(record).hasAction = hasAction; }
    int GetBadgeNumber(void* record) override { return Local(record).badge; }
    void SetBadgeNumber(void* record, int number) override { Local(record).badge = number; }
    int GetRepeatInterval(void* record) override { return Local(record).interval; }
    void SetRepeatInterval(void* record, int units) override { Local(record).interval = units; }
    int GetRepeatCalendar(void* record) override { return Local(record).calendar; }
    void SetRepeatCalendar(void* record, int index) override { Local(record).calendar = index; }
    MonoObject* GetLocalUserInfo(void* record) override
    {
        const std::uint32_t handle = Local(record).userInfo;
        // Handle 0 marks a record without user info. Otherwise the object is asked for anew each
        // time, since the collector may have moved it.
        return handle != 0 ? mono_gchandle_get_target(handle) : nullptr;
    }
    // Stands for the conversion refusing a key, which raises from the hook.
    void SetLocalUserInfo(void* record, MonoObject* dictionary) override
    {
        // Comes before the old handle is touched, so a refused dictionary leaves the earlier one
        // in place.
        if (rejectUserInfo)
            RaiseMirunException("Invalid key/value type.");
        std::uint32_t& handle = Local(record).userInfo;
        // Without this the old handle would keep the previous dictionary alive for good.
        if (handle != 0)
            mono_gchandle_free(handle);
        // The handle keeps the dictionary from being collected while just this native record
        // refers to it; false means that it is not pinned. A null dictionary stores 0 and so
        // clears the user info.
        handle = dictionary != nullptr ? mono_gchandle_new(dictionary, false) : 0;
    }
    std::string GetDefaultSoundName() override { return "default.caf"; }

    void DestroyRemoteNotification(void* record) override { Destroyed(record); }
    std::string GetRemoteAlertBody(void* record) override { return static_cast<FakeRemote*>(record)->body; }
    bool GetRemoteHasAction(void* record) override { return static_cast<FakeRemote*>(record)->hasAction; }
    int GetRemoteBadgeNumber(void* record) override { return static_cast<FakeRemote*>(record)->badge; }

    std::vector<FakeLocal> receivedLocal;
    std::vector<FakeRemote> receivedRemote;
    std::vector<std::pair<std::string, void*>> handedOver;
    std::optional<std::vector<std::uint8_t>> token;
    std::optional<std::string> error;
    int enabledTypes = 0;
    bool rejectUserInfo = false;
    // Keyed by record, with an entry made at its first release. The size is therefore the number
    // of different records released, and a value of 2 would mean one was released twice.
    std::map<void*, int> destructions;

private:
    void* NewLocal(const FakeLocal& from)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        FakeLocal& made = *m_Locals.emplace_back(std::make_unique<FakeLocal>(from));
        // The handle came along with the copied fields. Two records sharing one handle would both
        // free it, so the copy starts without user info.
        made.userInfo = 0;
        return &made;
    }
    // Counts a release for a record found in either list and frees nothing. An address that is in
    // neither adds no entry, so the late finalizer of another fake's record does not spoil the
    // counts.
    void Destroyed(void* record)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const auto& local : m_Locals)
            if (local.get() == record)
                ++destructions[record];
        for (const auto& remote : m_Remotes)
            if (remote.get() == record)
                ++destructions[record];
    }
    // The pointer is not looked up first, so it has to be a local record of this fake and not
    // null.
    static FakeLocal& Local(void* record) { return *static_cast<FakeLocal*>(record); }

    // Guards the two record lists and the destruction counts, which finalizers can reach from
    // Mono's finalizer thread.
    std::mutex m_Mutex;
    std::vector<std::unique_ptr<FakeLocal>> m_Locals;
    std::vector<std::unique_ptr<FakeRemote>> m_Remotes;
};

FakeLocal WithBody(const char* body)
{
    FakeLocal local;
    local.texts[LocalNotificationText::kAlertBody] = body;
    return local;
}

class NotificationBindingTest : public BindingTest
{
protected:
    static std::string Run(const char* method)
    {
        return RunManagedCase(ScriptClass("NotificationCases"), method, {});
    }

    FakeNotifications m_Notifications;
    // Declared after the fake, so it is built second and destroyed first, and the hooks do not
    // outlast the object they point to.
    ScopedHooks<NotificationHooks> m_Hooks {&m_Notifications};
};

TEST_F(NotificationBindingTest, ReceivedNotificationsAreCopiedOutByIndexUntilCleared)
{
    m_Notifications.receivedLocal = {WithBody("first"), WithBody("second")};
    m_Notifications.receivedRemote = {{"Hi", true, 3}};
    EXPECT_EQ(Run("ReceivedLists"), "");
    // Nothing in this test clears the lists, so finding them empty shows that the clear calls from
    // C# reached the device.
    EXPECT_TRUE(m_Notifications.receivedLocal.empty());
    EXPECT_TRUE(m_Notifications.receivedRemote.empty());
}

TEST_F(NotificationBindingTest, LocalFieldsAndTheApplicationsSchedule)
{
    EXPECT_EQ(Run("LocalFields"), "");
    // Stops the test if the number is wrong, as the next line reads the first entry.
    ASSERT_EQ(m_Notifications.handedOver.size(), 4u);
    void* record = m_Notifications.handedOver[0].second;
    EXPECT_NE(record, nullptr);
    // The first three calls must carry the same record, taken from the first entry, in exactly
    // this order; cancelling all names no record.
    EXPECT_THAT(m_Notifications.handedOver,
                ElementsAre(std::pair<std::string, void*>("schedule", record),
                            std::pair<std::string, void*>("present", record),
                            std::pair<std::string, void*>("cancel", record),
                            std::pair<std::string, void*>("cancel all", nullptr)));
    // The fake keeps its records, so this one can be read after the case even if its managed
    // object has been finalized.
    const auto* local = static_cast<const FakeLocal*>(record);
    EXPECT_EQ(local->fireDate, 1e8);
    EXPECT_EQ(local->calendar, 6);
    EXPECT_EQ(local->interval, 16);
}

TEST_F(NotificationBindingTest, AUserInfoTheDeviceRefusesRaisesTheScriptException)
{
    m_Notifications.rejectUserInfo = true;
    EXPECT_EQ(Run("BadUserInfo"), "");
}

TEST_F(NotificationBindingTest, NotificationsWithoutTheirRecordDoNothing)
{
    m_Notifications.receivedRemote = {{"Hi", true, 3}};
    EXPECT_EQ(Run("DestroyedNotificationsAreInert"), "");
    EXPECT_TRUE(m_Notifications.handedOver.empty()) << "a destroyed notification is not scheduled";
    // One entry for each record released, so two different records must have come back, and the
    // loop then checks that neither was released twice.
    ASSERT_EQ(m_Notifications.destructions.size(), 2u);
    for (const auto& [record, count] : m_Notifications.destructions)
        EXPECT_EQ(count, 1) << "each record released once";
}

TEST_F(NotificationBindingTest, RegistrationClearsTheTokenUntilOneArrives)
{
    // Leftovers of an earlier registration, which must be gone when the C# case registers again.
    m_Notifications.token = std::vector<std::uint8_t> {9};
    m_Notifications.error = "old";
    EXPECT_EQ(Run("Registration"), "");
    EXPECT_EQ(m_Notifications.enabledTypes, 5);
    // The fake does not deliver a token by itself, so the test plays the device's answer. Token
    // and error are kept apart and can both be set for one case.
    m_Notifications.token = std::vector<std::uint8_t> {1, 2, 0xAB};
    m_Notifications.error = "denied";
    EXPECT_EQ(Run("Registered"), "");
}
} // namespace
