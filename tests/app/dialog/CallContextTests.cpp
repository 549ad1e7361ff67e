/*
 * Follows call requests from the spoken words to the notification that hands phone numbers to the
 * screen. Words go through a ContextHandler to CallContext; the tests then compare the events
 * logged through the delegate with the notifications kept by the recorder. The address book
 * decides the path: several matching contacts or none lead to a question about the person, and one
 * contact with several numbers leads to a confirmation. Network availability comes from the
 * TemporaryModel that each test creates before it speaks.
 */
#include "app/dialog/CallContext.h"

#include "app/dialog/ContextHandler.h"
#include "tests/app/dialog/ActionRecorder.h"
#include "tests/app/dialog/FakeDevice.h"
#include "tests/app/dialog/TemporaryAddressBook.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/dialog/TestContexts.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

using Events = std::vector<std::string>;

class CallContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::FakeDevice().install();
        handler->setDelegate(&delegate);
        test::events().clear();
    }
    void TearDown() override { IDeviceCapabilities::install(nullptr); }

    // What the request did in reply to the words.
    Events say(const std::string& words)
    {
        // Only the event log is emptied here. The recorder's userInfos keep growing from one reply
        // to the next, so a test that counts them per request has to clear them itself.
        test::events().clear();
        handler->provideInput(words);
        return test::events();
    }

    // The entries open different paths: two Annas make a first name ambiguous, Chidi has two
    // numbers, and Mark Marc has none.
    test::TemporaryAddressBook book{{
        {"Anna", "Berg", {"+1 555 0101"}},
        {"Anna", "Lind", {"+1 555 0102"}},
        {"Chidi", "Okafor", {"+1 555 0103", "+1 555 0104"}},
        {"Mark", "Marc"},
    }};
    std::shared_ptr<ContextHandler> handler = std::make_shared<ContextHandler>();
    test::RecordingDelegate delegate;
    test::ActionRecorder actions;
};

TEST_F(CallContextTest, SeveralContactsAskWhichThenTheChosenOneIsCalled)
{
    const test::TemporaryModel online(true);
    EXPECT_EQ(say("call anna"),
              (Events{"main context CallContext",
                      "follow-up RecepientContext asks 'I have found 2 possible matches, Select which one you would "
                      "like to call.' and needs input"}));
    // Held across the next reply, because the same request is read twice: its display text is
    // empty until a contact is chosen.
    const auto call = std::dynamic_pointer_cast<CallContext>(delegate.mainContext);
    EXPECT_EQ(call->displayStringForiPad(), "");
    EXPECT_TRUE(actions.userInfos.empty());

    // "two" picks the second match, Anna Lind. She has a single number, so the call goes out
    // without another question.
    EXPECT_EQ(say("two"), (Events{"resolved 'Anna Lind'", "finished 'I hope you had a good talk.' silent"}));
    ASSERT_EQ(actions.userInfos.size(), 1u);
    const foundation::Dictionary& info = actions.userInfos[0];
    EXPECT_EQ(info.get("SubscriptionType"), foundation::Value(0));
    EXPECT_EQ(info.get("contactName"), foundation::Value("Anna Lind"));
    EXPECT_EQ(info.get("phonenumberArray"), foundation::Value(foundation::Array{"+1 555 0102"}));
    EXPECT_FALSE(info.contains("RecepientArray"));
    EXPECT_EQ(call->displayStringForiPad(), "Call Anna Lind");
}

TEST_F(CallContextTest, SeveralNumbersWaitForTheScreenToDial)
{
    const test::TemporaryModel online(true);
    // A confirming reply ends with the words for a completed call. "not sure" does not confirm and
    // ends like a plain "No", rather than bringing the question up again.
    const std::pair<const char*, const char*> replies[] = {
        {"Yes", "finished 'I hope you had a good talk.' silent"},
        {"No", "finished 'Call failed.' silent"},
        {"not sure", "finished 'Call failed.' silent"},
    };
    for (const auto& [reply, outcome] : replies) {
        // The recorder lives for the whole test, so without this the second pass would count two
        // notifications.
        actions.userInfos.clear();
        EXPECT_EQ(say("call chidi"),
                  (Events{"main context CallContext", "follow-up ConfirmationContext asks 'Please choose one' and needs input"}));
        // The screen gets both numbers at once and lets the user pick one.
        ASSERT_EQ(actions.userInfos.size(), 1u);
        EXPECT_EQ(actions.userInfos[0].get("phonenumberArray"),
                  foundation::Value(foundation::Array{"+1 555 0103", "+1 555 0104"}));
        EXPECT_EQ(say(reply), (Events{outcome})) << reply;
    }
}

TEST_F(CallContextTest, OfflineCallDialsNothingWhateverTheNumberOfNumbers)
{
    const test::TemporaryModel offline(false);
    // Asking which number would end in a "yes" that dialled nothing.
    for (const char* words : {"call anna berg", "call chidi"}) {
        // Anna Berg has one number and Chidi two, yet both requests end in the same way, before a
        // confirmation is asked.
        EXPECT_EQ(say(words), (Events{"main context CallContext", "finished 'Sorry, no network available' silent"}))
            << words;
    }
    EXPECT_TRUE(actions.userInfos.empty());
}

TEST_F(CallContextTest, ContactWithoutNumbersIsNotCalled)
{
    // With the network up, the failure below can only come from the contact's empty number list.
    const test::TemporaryModel online(true);
    // Found by the sound of the name, which does not ask for a number.
    EXPECT_EQ(say("call marc"), (Events{"main context CallContext", "finished 'Call failed.' silent"}));
    EXPECT_TRUE(actions.userInfos.empty());
}

TEST_F(CallContextTest, NobodyNamedAsksByNameAndAnUnknownReplyIsANewRequest)
{
    const test::TemporaryModel online(true);
    EXPECT_EQ(say("call my brother"),
              (Events{"main context CallContext",
                      "follow-up RecepientContext asks 'Who would you like to call?' and needs input"}));
    const Events reply = say("dial my sister");
    // Guards the call to front, which is undefined on an empty vector. Only the first event is
    // compared, since handling the words as a new request may add others.
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(reply.front(), "out of context 'dial my sister'");
    EXPECT_TRUE(actions.userInfos.empty());
}

}  // namespace
}  // namespace quorva
