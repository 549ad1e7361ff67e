/*
 * Tests posting to Facebook and Twitter as a conversation of request, optional question for the
 * text, confirmation and closing message. The text is handed over as soon as it is known, before
 * the confirmation is answered. The reply then decides which closing message is spoken.
 */
#include "app/dialog/FacebookStatusContext.h"
#include "app/dialog/TwitterContext.h"

#include "tests/app/dialog/ActionConversation.h"

namespace quorva {
namespace {

using foundation::Dictionary;

class SocialPostContextTest : public test::ActionConversation {};

TEST_F(SocialPostContextTest, TextInTheRequestIsHandedOverBeforeTheConfirmationIsAsked)
{
    struct Case {
        const char* words;
        const char* confirmation;
        Dictionary handedOver;
        const char* reply;
        const char* ending;
    };
    const Case cases[] = {
        {"post on facebook  I love   pizza ", "Please wait", {{"SubscriptionType", 4}, {"Content", "I love pizza"}},
         "Yes", "Facebook status updated successfully."},
        {"post on facebook I love pizza", "Please wait", {{"SubscriptionType", 4}, {"Content", "I love pizza"}}, "No",
         "Facebook status update failed."},
        {"tweet hello   world", "Tweet hello world ?", {{"SubscriptionType", 3}, {"Content", "hello world"}}, "Yes",
         "I have posted hello world to twitter."},
        {"tweet hello world", "Tweet hello world ?", {{"SubscriptionType", 3}, {"Content", "hello world"}}, "No",
         "Tweet cancelled."},
        // Blanks alone are an empty tweet, handed over at once; confirming it posts nothing.
        {"tweet   ", "Tweet  ?", {{"SubscriptionType", 3}, {"Content", ""}}, "Yes", "Tweet cancelled."},
    };
    for (const Case& c : cases) {
        actions.userInfos.clear();
        EXPECT_EQ(lastEvent(c.words),
                  std::string("follow-up ConfirmationContext asks '") + c.confirmation + "' and needs input");
        // Checked before the reply is given, while the confirmation is still open.
        ASSERT_EQ(actions.userInfos.size(), 1u) << c.words;
        EXPECT_EQ(actions.userInfos[0], c.handedOver) << c.words;
        EXPECT_EQ(lastEvent(c.reply), std::string("finished '") + c.ending + "' spoken") << c.words;
    }
}

TEST_F(SocialPostContextTest, WithoutTextTheTextIsAskedFirst)
{
    // Blanks after "facebook" count as no text and lead to the question, whereas "tweet   " above
    // is taken as an empty tweet.
    const std::pair<const char*, const char*> requests[] = {
        {"facebook   ", "What would you like to post on Facebook?"},
        {"twitter", "What should I post to twitter?"},
    };
    for (const auto& [words, question] : requests) {
        actions.userInfos.clear();
        EXPECT_EQ(lastEvent(words), std::string("follow-up ContentContext asks '") + question + "' and needs input");
        EXPECT_TRUE(actions.userInfos.empty());
        say("gone fishing");
        ASSERT_EQ(actions.userInfos.size(), 1u) << words;
        EXPECT_EQ(actions.userInfos[0].get("Content"), foundation::Value("gone fishing"));
        // Closes the confirmation that is still open, so the next request is not taken as its
        // answer.
        say("No");
    }
}

}  // namespace
}  // namespace quorva
