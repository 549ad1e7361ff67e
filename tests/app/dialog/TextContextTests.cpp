/*
 * Runs text-message requests through a real ContextHandler and checks both ends of the exchange:
 * the events a RecordingDelegate writes to the shared list, and the user infos that ActionRecorder
 * holds for the composer. Whole utterances are typed in, so the request, its follow-ups and the
 * handler are exercised together. The handler keeps open questions between utterances of one test,
 * so the order of the calls is part of each case.
 */
#include "app/dialog/TextContext.h"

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

class TextContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::FakeDevice().install();
        handler->setDelegate(&delegate);
    }
    // The installed device is static state, so it is taken out here; otherwise it would reach into
    // the next test.
    void TearDown() override { IDeviceCapabilities::install(nullptr); }

    // The list is cleared first and read as soon as provideInput returns, so the result holds just
    // the events this utterance caused at once.
    Events say(const std::string& words)
    {
        test::events().clear();
        handler->provideInput(words);
        return test::events();
    }

    // The question the request asks last.
    std::string lastQuestion(const std::string& words)
    {
        const Events events = say(words);
        return events.empty() ? "nothing" : events.back();
    }

    test::TemporaryModel model{true};
    // Each entry serves a case: two Annas make the first name ambiguous, Chidi has two numbers,
    // and Katherine is to be found from "catherine".
    test::TemporaryAddressBook book{{
        {"Anna", "Berg", {"+1 555 0101"}},
        {"Anna", "Lind", {"+1 555 0102"}},
        {"Chidi", "Okafor", {"+1 555 0103", "+1 555 0104"}},
        {"Katherine", "Hale", {"+1 555 0105"}},
    }};
    std::shared_ptr<ContextHandler> handler = std::make_shared<ContextHandler>();
    test::RecordingDelegate delegate;
    test::ActionRecorder actions;
};

TEST_F(TextContextTest, NameAndMessageInOneRequestGoStraightToTheComposer)
{
    // "not ok" contains an agreeing word, so a plain search for "ok" would send the message; it
    // has to count as a refusal.
    const std::pair<const char*, const char*> replies[] = {
        {"Yes", "finished 'Ok, I have sent your message to Anna Berg.' spoken"},
        {"No", "finished 'Message not sent.' spoken"},
        {"not ok", "finished 'Message not sent.' spoken"},
    };
    for (const auto& [reply, outcome] : replies) {
        // The recorder adds up over the rounds; without this the size check below would find 2 in
        // the second round.
        actions.userInfos.clear();
        EXPECT_EQ(lastQuestion("text anna berg I am running late"),
                  "follow-up ConfirmationContext asks 'Message to Anna Berg. Message reads: I am running late.' and "
                  "needs input");
        ASSERT_EQ(actions.userInfos.size(), 1u);
        const foundation::Dictionary& info = actions.userInfos[0];
        EXPECT_EQ(info.get("SubscriptionType"), foundation::Value(1));
        EXPECT_EQ(info.get("contactName"), foundation::Value("Anna Berg"));
        EXPECT_EQ(info.get("RecepientArray"), foundation::Value(foundation::Array{"+1 555 0101"}));
        EXPECT_EQ(info.get("Content"), foundation::Value("I am running late"));
        EXPECT_FALSE(info.contains("phonenumberArray"));
        EXPECT_EQ(say(reply), (Events{outcome}));
    }
}

TEST_F(TextContextTest, OfflineTextIsStillHandedOver)
{
    // The composer keeps an unsent message until the network is back.
    const test::TemporaryModel offline(false);
    // The fixture's own model was made online; the later one is current until this test ends.
    EXPECT_EQ(lastQuestion("text anna berg see you"),
              "follow-up ConfirmationContext asks 'Message to Anna Berg. Message reads: see you.' and needs input");
    ASSERT_EQ(actions.userInfos.size(), 1u);
    EXPECT_EQ(actions.userInfos[0].get("Content"), foundation::Value("see you"));
}

TEST_F(TextContextTest, NameAloneAsksForTheMessage)
{
    EXPECT_EQ(lastQuestion("text anna berg"),
              "follow-up ContentContext asks 'What message do you want me to send?' and needs input");
    EXPECT_EQ(lastQuestion("see you soon"),
              "follow-up ConfirmationContext asks 'Message to Anna Berg. Message reads: see you soon.' and needs input");

    // "stop" anywhere in a reply ends the action rather than becoming the text.
    handler->removeAllContexts();
    // The earlier exchange was still waiting for a confirmation, so this request is asked afresh
    // to have the message question open for the next reply.
    lastQuestion("text anna berg");
    EXPECT_EQ(say("stop by later"), (Events{"ended unfinished 'Action cancelled.' spoken"}));
}

TEST_F(TextContextTest, ContactChosenFromTheListLeavesTheRestAsTheMessage)
{
    EXPECT_EQ(lastQuestion("text anna hello there"),
              "follow-up RecepientContext asks 'I have found 2 possible matches, Select which one you would like to "
              "text.' and needs input");
    // "hello there" was set aside while the contact was open, so choosing one goes straight to the
    // confirmation without asking for a message.
    EXPECT_EQ(say("one"),
              (Events{"resolved 'Anna Berg'",
                      "follow-up ConfirmationContext asks 'Message to Anna Berg. Message reads: hello there.' and "
                      "needs input"}));
    EXPECT_EQ(actions.userInfos.at(0).get("Content"), foundation::Value("hello there"));
}

TEST_F(TextContextTest, SeveralNumbersAskWhichToUse)
{
    // Both numbers are handed over together, and the confirmation's question changes from reading
    // the message back to asking for a number.
    EXPECT_EQ(lastQuestion("text chidi on my way"),
              "follow-up ConfirmationContext asks 'Which telephone number should I use?' and needs input");
    EXPECT_EQ(actions.userInfos.at(0).get("RecepientArray"),
              foundation::Value(foundation::Array{"+1 555 0103", "+1 555 0104"}));
}

TEST_F(TextContextTest, ContactFoundBySoundAsksForTheMessage)
{
    // No words of the request are known to be the name, so none is the message.
    EXPECT_EQ(lastQuestion("text catherine hi"),
              "follow-up ContentContext asks 'What message do you want me to send?' and needs input");
    // The composer gets nothing until there is a message to put in it.
    EXPECT_TRUE(actions.userInfos.empty());
}

}  // namespace
}  // namespace quorva
