/*
 * Tests the speech recognition clients against canned replies. A module made for a version number
 * sends the recorded data in one request and hands its text and confidence to a delegate. When
 * version 1 is refused, it may fetch a new key, store it and repeat the request once. That path
 * depends on two stored values, the key in the key store and the date of the last refusal in the
 * user defaults, so the tests set the date before they start a recognition.
 */
#include "app/speech/LanguageRecognitionModulev2.h"

#include "Frameworks/foundation/Date.h"
#include "tests/app/speech/SpeechFixture.h"

namespace quorva {
namespace {

const std::string kKeyURL = std::string(test::kSpeechHost) + "/speech/";
const std::string kNewKey = "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";
const std::string kRefused = "<html>Your client does not have permission to get URL</html>";

// Copies the values during the callback, so the checks need not reach into the module afterwards.
// The count shows whether a module reports more than once.
struct Reports final : LanguageRecognitionModuleDelegate {
    void languageRecognitionModuleDidProcessSpeech(LanguageRecognitionModule& module) override
    {
        ++count;
        text = module.processedText();
        confidence = module.confidence();
        processed = module.speechProcessed();
    }
    // Field by field: assigning a fresh Reports trips GCC 12's
    // maybe-uninitialized warning on the optional under the sanitizers.
    void clear()
    {
        count = 0;
        text.reset();
        confidence = -1;
        processed = false;
    }
    int count = 0;
    std::optional<std::string> text;
    // -1 stands for no report yet. It differs from the 0 that a reply without a confidence gives.
    float confidence = -1;
    bool processed = false;
};

class LanguageRecognitionModuleTest : public test::SpeechFixture {
protected:
    // Waits for the first report and then lets the loop run a little longer, so that a second
    // report would still raise the count. The module is held here until both waits are over, and
    // it reports to a member of the fixture, which outlives it.
    std::shared_ptr<LanguageRecognitionModule> recognise(int version)
    {
        auto module = LanguageRecognitionModule::create(version, "en-US", std::nullopt, &reports);
        module->startRecognition(foundation::Data{1, 2, 3});
        EXPECT_TRUE(runUntil([this] { return reports.count > 0; }));
        foundation::RunLoop::main().runFor(0.05);  // nothing further arrives
        return module;
    }
    // Places the last refusal in the past, which lets the hourly limit be tested without waiting.
    void refusedKeyFailedAgo(double seconds)
    {
        foundation::UserDefaults::standard().setObject(
            LanguageRecognitionModulev2::kLastFailedDateKey,
            foundation::Value(foundation::Date::now().dateByAddingTimeInterval(-seconds)));
    }
    Reports reports;
};

TEST_F(LanguageRecognitionModuleTest, VersionTwoReadsTheFirstAlternativeAfterTheEmptyResultLine)
{
    struct Case {
        std::string reply;
        std::optional<std::string> text;
        float confidence;
    };
    // Of two alternatives the first is taken. A reply with nothing but the empty line still counts
    // as processed, but its text is unset and its confidence 0; a missing confidence is also
    // reported as 0.
    const std::vector<Case> cases = {
        {"{\"result\":[]}\n{\"result\":[{\"alternative\":[{\"transcript\":\"what time is it\",\"confidence\":0.9},"
         "{\"transcript\":\"what time is at\"}],\"final\":true}],\"result_index\":0}\n",
         "what time is it", 0.9f},
        {"{\"result\":[]}\n", std::nullopt, 0},
        {"{\"result\":[]}\n{\"result\":[{\"alternative\":[{\"transcript\":\"hello\"}]}]}", "hello", 0},
    };
    for (const Case& c : cases) {
        // Each case needs its own transport, since all of them reply at the same address.
        useNewTransport();
        transport->addReply(test::kRecognitionV2URL, foundation::FakeURLTransport::Reply::body(c.reply));
        reports.clear();
        recognise(1);
        EXPECT_EQ(reports.count, 1) << c.reply;
        EXPECT_TRUE(reports.processed);
        EXPECT_EQ(reports.text, c.text) << c.reply;
        EXPECT_FLOAT_EQ(reports.confidence, c.confidence) << c.reply;
    }
    // The transport now belongs to the last case, so this is the request of that run. The body
    // must be the bytes given to startRecognition, unchanged.
    const foundation::URLRequest request = requestsTo(test::kRecognitionV2URL).front();
    EXPECT_EQ(request.httpMethod(), "POST");
    EXPECT_EQ(request.valueForHTTPHeaderField("Content-Type"), "audio/x-speex-with-header-byte; rate=16000");
    EXPECT_EQ(request.timeoutInterval(), 15);
    EXPECT_EQ(request.httpBody(), (foundation::Data{1, 2, 3}));
}

TEST_F(LanguageRecognitionModuleTest, VersionOneTakesTheLastHypothesis)
{
    // The first hypothesis has the higher confidence, 0.8 against 0.4, and still loses. Position
    // decides, not confidence.
    transport->addReply(test::kRecognitionV1URL, foundation::FakeURLTransport::Reply::body(
                                    "{\"status\":0,\"hypotheses\":[{\"utterance\":\"first\",\"confidence\":0.8},"
                                    "{\"utterance\":\"second\",\"confidence\":0.4}]}"));
    // The numbering is one behind the addresses: 0 uses the version one service and 1 the version
    // two service.
    recognise(0);
    EXPECT_EQ(reports.text, "second");
    EXPECT_FLOAT_EQ(reports.confidence, 0.4f);
}

TEST_F(LanguageRecognitionModuleTest, OnlyVersionsZeroAndOneHaveAClient)
{
    // Other numbers give null, so a caller has to check the result before starting.
    EXPECT_EQ(LanguageRecognitionModule::create(2, "en-US", std::nullopt, nullptr), nullptr);
    EXPECT_EQ(LanguageRecognitionModule::create(-1, "en-US", std::nullopt, nullptr), nullptr);
}

TEST_F(LanguageRecognitionModuleTest, ARefusedKeyIsRefreshedAtMostOnceAnHour)
{
    transport->addReply(test::kRecognitionV2URL, foundation::FakeURLTransport::Reply::body(kRefused, 403));
    transport->addReply(kKeyURL, foundation::FakeURLTransport::Reply::body(kNewKey + "\n"));
    // The new key is part of the address. The refusal registered here is therefore met only if the
    // repeated request really uses the fetched key.
    const std::string repeatedURL = std::string(test::kSpeechHost) +
                                    "/speech-api/v2/recognize?output=json&lang=en-US&key=" + kNewKey +
                                    "&client=chromium&maxresults=1";
    transport->addReply(repeatedURL, foundation::FakeURLTransport::Reply::body(kRefused, 403));

    // At 59 minutes the limit still holds: no key is fetched and the refusal is reported as an
    // empty text, not as an unset one.
    refusedKeyFailedAgo(59 * 60);
    recognise(1);
    EXPECT_TRUE(requestsTo(kKeyURL).empty());
    EXPECT_EQ(reports.text, "");

    reports.clear();
    // 3600 seconds, plus the moment that passes before the check, is enough to allow a new fetch.
    refusedKeyFailedAgo(60 * 60);
    const auto module = recognise(1);
    // Only the second run fetches a key. Together the runs send three recognition requests: one in
    // the first, then the refused one and its repeat in the second.
    EXPECT_EQ(requestsTo(kKeyURL).size(), 1u);
    EXPECT_EQ(security::KeyStore::shared().secretForItem("kSpeechServiceKey"), kNewKey);
    // Repeated once with the new key, refused again: no second fetch.
    EXPECT_EQ(requestsTo(std::string(test::kSpeechHost) + "/speech-api/v2/recognize").size(), 3u);
    EXPECT_EQ(reports.count, 1);
    EXPECT_EQ(reports.text, "");
}

TEST_F(LanguageRecognitionModuleTest, TheSameKeyOrAnErrorPageIsNoNewKey)
{
    // Three replies that must not replace the key: the key already stored, a page sent with status
    // 200, and a usable key sent with status 500. Neither the status nor the body is enough by
    // itself.
    for (const auto& reply : {foundation::FakeURLTransport::Reply::body(test::kStoredKey),
                              foundation::FakeURLTransport::Reply::body("<html>Service unavailable</html>", 200),
                              foundation::FakeURLTransport::Reply::body(kNewKey, 500)}) {
        // Every pass ends in a refusal, so the date is cleared to keep the hourly limit from
        // blocking the next fetch.
        foundation::UserDefaults::standard().removeObjectForKey(LanguageRecognitionModulev2::kLastFailedDateKey);
        useNewTransport();
        transport->addReply(test::kRecognitionV2URL, foundation::FakeURLTransport::Reply::body(kRefused, 403));
        transport->addReply(kKeyURL, reply);
        reports.clear();
        recognise(1);
        EXPECT_EQ(reports.text, "");
        EXPECT_EQ(requestsTo(kKeyURL).size(), 1u);
        EXPECT_EQ(requestsTo(test::kRecognitionV2URL).size(), 1u);  // no repeat
        EXPECT_EQ(security::KeyStore::shared().secretForItem("kSpeechServiceKey"), test::kStoredKey);
    }
}

}  // namespace
}  // namespace quorva
