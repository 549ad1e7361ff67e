/*
 * Checks that the chat service ends each uncancelled question with one answer under code 6: the
 * service's own words if they are usable, otherwise a fixed failure phrase. Words and a stored
 * device key travel in the query of one GET request, so the tests build the expected address from
 * the same key. With chat switched off, the answer comes during the call and nothing is sent. The
 * remaining tests cover the desperate callback, silence after cancelling, the key's absence from
 * the log, and a real exchange with a local server.
 */
#include "app/answers/ZandrelBot.h"

#include "app/answers/Image.h"
#include "tests/app/answers/EncyclopediaAndChatTestEnvironment.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/foundation/UserDefaults.h"

namespace quorva::test {
namespace {

using foundation::FakeURLTransport;
using foundation::URLError;

class ZandrelBotTests : public EncyclopediaAndChatTestEnvironment {
protected:
    // Empty until a bot has needed its key for the first time.
    static std::optional<std::string> storedKey() {
        return foundation::UserDefaults::standard().stringForKey(ZandrelBot::uniqueKeyDefaultsKey);
    }

    // Both values are pasted in as they are, so the chat words must already be encoded, with "+"
    // for each blank.
    static std::string chatURL(const std::string& chat, const std::string& key) {
        return "https://chat.test/chatterbot/chatapi.php?chat=" + chat + "&iphone_key=" + key;
    }

    // The single report for "how are you" when the service gives this reply.
    RecordedReport answerFor(const FakeURLTransport::Reply& reply) {
        // A temporary bot supplies the key. This matches the request of the bot that is asked
        // later because the key is stored and shared, not made for each object.
        return onlyReportFor<ZandrelBot>("how are you", chatURL("how+are+you", ZandrelBot().botUniqueKey()), reply);
    }
};

TEST_F(ZandrelBotTests, ChatSwitchedOffAnswersAtOnceWithAFailurePhraseAndSendsNothing) {
    useModel(false);
    for (const bool desperate : {false, true}) {
        // Each round must bring a report of its own, so the one from the round before is removed.
        question.reports.clear();
        const auto bot = ask<ZandrelBot>("how are you", desperate);
        // Before the run loop turns.
        ASSERT_EQ(question.reports.size(), 1u);
        const RecordedReport& report = question.reports.front();
        EXPECT_EQ(report.desperate, desperate);
        EXPECT_EQ(report.api, 6);
        ASSERT_TRUE(report.answer);
        EXPECT_EQ(report.answer->answerString(), kChatFailurePhrase);
        EXPECT_FALSE(report.answer->answerIsFake());
        EXPECT_EQ(report.answer->sourceAPI(), 6);
    }
    settle();
    // The single report left is that of the second round.
    EXPECT_EQ(question.reports.size(), 1u) << "nothing more arrives later";
    EXPECT_TRUE(transport->requests().empty());
}

TEST_F(ZandrelBotTests, WordsGoAsOneQueryValueWithTheDeviceKeyMadeOnceAndKept) {
    // Starting without a key shows that asking the first question is what creates it.
    EXPECT_FALSE(storedKey());
    struct Case {
        const char* question;
        const char* chat;
    };
    // Blanks become "+", so a typed plus has to be sent as %2B: "2+2" gives 2%2B2. In the second
    // row, the user's "&iphone_key=x" stays part of the chat value and can't replace the real key.
    const Case cases[] = {
        {"how are you", "how+are+you"},
        // Neither "&" nor "=" may start a parameter of their own; a "+" of the
        // user's is not a blank.
        {"tom & jerry=friends&iphone_key=x", "tom+%26+jerry%3Dfriends%26iphone_key%3Dx"},
        {"is 2+2 #4?", "is+2%2B2+%234%3F"},
        {"¿qué tal?", "%C2%BFqu%C3%A9+tal%3F"},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        const auto bot = ask<ZandrelBot>(c.question);
        // Checked before the key is dereferenced on the next line.
        ASSERT_TRUE(storedKey());
        expected.push_back(chatURL(c.chat, *storedKey()));
    }
    EXPECT_EQ(requestedURLs(), expected);
    EXPECT_EQ(storedKey()->size(), 32u);
    // A second defaults object opened on the same path reads what was stored, not the memory of
    // the shared one.
    EXPECT_TRUE(foundation::UserDefaults(foundation::UserDefaults::standard().path()).stringForKey(
        ZandrelBot::uniqueKeyDefaultsKey))
        << "the key is written to the stored defaults, not only kept in memory";
}

TEST_F(ZandrelBotTests, EveryReplyBecomesOneAnswerWithCode6) {
    struct Case {
        const char* what;
        FakeURLTransport::Reply reply;
        const char* expected;
    };
    // The pieces split "é" between its two bytes, C3 and A9, so the text can be decoded only after
    // all the chunks are joined. An html tag marks an error page in either letter case, with
    // blanks inside the brackets, or after other text. The byte FF never occurs in UTF-8. The 500
    // row repeats the body of the first row, so the status alone rejects it.
    const Case cases[] = {
        {"plain reply", FakeURLTransport::Reply::body("I am fine, thanks."), "I am fine, thanks."},
        {"reply in pieces", [] {
             FakeURLTransport::Reply pieces;
             pieces.chunks = {"I am fi", "ne, \xC3", "\xA9thanks."};
             return pieces;
         }(), "I am fine, \xC3\xA9thanks."},
        {"HTML page", FakeURLTransport::Reply::body("<HTML><body>error</body></HTML>"), kChatFailurePhrase},
        {"spaced html tag", FakeURLTransport::Reply::body("oops < html >"), kChatFailurePhrase},
        {"error page fixture", FakeURLTransport::Reply::body(readFixture("chat-error-page.html")), kChatFailurePhrase},
        {"empty reply", FakeURLTransport::Reply::body(""), kChatFailurePhrase},
        {"not UTF-8", FakeURLTransport::Reply::body("I am \xFF fine"), kChatFailurePhrase},
        {"HTTP error status", FakeURLTransport::Reply::body("I am fine, thanks.", 500), kChatFailurePhrase},
        {"connection failure", FakeURLTransport::Reply::error(URLError::TimedOut), kChatFailurePhrase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordedReport report = answerFor(c.reply);
        // Unlike the encyclopedia, a failed chat still delivers an answer object, with the failure
        // phrase as its text.
        ASSERT_TRUE(report.answer);
        EXPECT_EQ(report.api, 6);
        EXPECT_FALSE(report.desperate);
        EXPECT_EQ(report.answer->answerString(), c.expected);
        EXPECT_FALSE(report.answer->answerIsFake());
        // Chat answers show the chat picture.
        ASSERT_EQ(report.answer->images().size(), 1u);
        EXPECT_EQ(report.answer->images().front()->resolution(), Image::chatBotPictureKind);
    }
}

TEST_F(ZandrelBotTests, AsTheDesperateAnswerItReportsThroughTheDesperateCallback) {
    // Asking a temporary bot for the key also creates and stores it, so the bot asked below sends
    // the same one.
    transport->addReply(chatURL("hi", ZandrelBot().botUniqueKey()), FakeURLTransport::Reply::body("Hello!"));
    const auto bot = ask<ZandrelBot>("hi", true);
    settle();
    ASSERT_EQ(question.reports.size(), 1u);
    EXPECT_TRUE(question.reports.front().desperate);
    EXPECT_EQ(question.reports.front().answer->answerString(), "Hello!");
}

TEST_F(ZandrelBotTests, ReportsNothingOnceCancelledOrWithoutDelegate) {
    transport->addReply(chatURL("hi", ZandrelBot().botUniqueKey()), FakeURLTransport::Reply::body("Hello!", 200, 1));
    // Both bots are held until the end of the test, so the missing reports can't be explained by a
    // bot that was destroyed early.
    const auto cancelled = ask<ZandrelBot>("hi");
    cancelled->cancelAllOperations();
    const auto forgotten = ask<ZandrelBot>("hi");
    forgotten->setDelegate(nullptr);
    settle();
    EXPECT_TRUE(question.reports.empty());
}

TEST_F(ZandrelBotTests, TheRequestLogLeavesOutTheDeviceKey) {
    // Opened before the key is made, so the last check also covers anything logged while making
    // it.
    foundation::LogCapture log;
    const std::string key = ZandrelBot().botUniqueKey();
    const auto bot = ask<ZandrelBot>("hi");
    // The key is replaced by "***" while the rest of the address stays readable.
    EXPECT_TRUE(log.contains("https://chat.test/chatterbot/chatapi.php?chat=hi&iphone_key=***")) << log.text();
    EXPECT_FALSE(log.contains(key)) << log.text();
}

class ZandrelBotOverLoopback : public EncyclopediaAndChatLoopbackEnvironment {};

TEST_F(ZandrelBotOverLoopback, AnswersFromALocalServer) {
    server.route("GET", "/chatterbot/chatapi.php",
                 quorva::testing::LoopbackHttpServer::Reply::withBody("I am fine, thanks."));
    // The bot is kept because its key is needed to build the expected target at the end.
    const auto bot = ask<ZandrelBot>("how are you");
    ASSERT_TRUE(waitForReport());
    ASSERT_EQ(question.reports.size(), 1u);
    ASSERT_TRUE(question.reports.front().answer);
    EXPECT_EQ(question.reports.front().answer->answerString(), "I am fine, thanks.");
    // Guards the front() call below and shows that the question was sent just once.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().target,
              "/chatterbot/chatapi.php?chat=how+are+you&iphone_key=" + bot->botUniqueKey());
}

}  // namespace
}  // namespace quorva::test
