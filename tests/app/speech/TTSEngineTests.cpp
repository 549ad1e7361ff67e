/*
 * Checks how text is cut into pieces for speech and how an engine from TTSFactory fetches those
 * pieces one after another. The cutting test calls sentencesWithinCharacterLimit directly. The
 * engine cases create a TemporaryModel first, because the factory's choice depends on it: offline
 * there is no engine, and a preference can select the Microsoft one. The fixture is itself the
 * completion delegate and collects the clips while the main loop runs.
 */
#include "app/speech/TTSFactory.h"

#include "External/audiokit/output/Wav.h"
#include "Frameworks/foundation/LogCapture.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/speech/SpeechFixture.h"

namespace quorva {
namespace {

// A complete WAV of 160 samples, 10 ms at 16 kHz, so that a reply counts as audio. Building the
// string from iterators keeps zero bytes, at which a C string would end.
std::string wavClip()
{
    const std::vector<std::uint8_t> bytes =
        audiokit::EncodeWav(std::vector<float>(160, 0.25f), 1, 16000, audiokit::SampleEncoding::Pcm16);
    return std::string(bytes.begin(), bytes.end());
}

// Holds no stop, comma or blank, so a cut can fall only at marks a case puts in.
std::string letters(std::size_t count)
{
    return std::string(count, 'a');
}

TEST(TTSCutting, PiecesEndAtThePreferredMarkWithinTheFirstHundredUnits)
{
    struct Case {
        std::string text;
        std::size_t firstPiece;
    };
    // Overwrites instead of inserting, so the length stays as the case states it.
    auto at = [](std::string text, std::size_t index, const std::string& mark) {
        text.replace(index, mark.size(), mark);
        return text;
    };
    const std::string commaAndStop = at(at(letters(150), 40, ", "), 10, ". ");
    // A cut falls just after its mark: a stop at 50 gives 50 + 2 = 52. The stop at 10 wins over
    // the later comma at 40, giving 12. With no mark, 150 letters stay whole. A stop at 98 ends at
    // 100 and still fits; one at 99 would end at 101, so the blank at 30 is used and gives 31.
    const std::vector<Case> cases = {
        {letters(100), 100},
        {at(letters(101), 50, ". "), 52},
        {commaAndStop, 12},
        {letters(150), 150},
        {at(letters(150), 98, ". "), 100},
        {at(at(letters(150), 99, ". "), 30, " "), 31},  // a stop at 99 reaches past the window
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TTSEngine::sentencesWithinCharacterLimit(c.text).front().size(), c.firstPiece) << c.text;

    // UTF-16 units: each "é" is one unit (two bytes), so 100 of them are one piece.
    std::string accented;
    for (int i = 0; i < 100; ++i)
        accented += "\xC3\xA9";
    EXPECT_EQ(TTSEngine::sentencesWithinCharacterLimit(accented).size(), 1u);
    EXPECT_EQ(TTSEngine::sentencesWithinCharacterLimit("").size(), 1u);
    // Two sentences of 62 units make 124, over the limit, so they part after the first. The blank
    // stays with its piece.
    const std::string sentence = letters(60) + ". ";
    EXPECT_EQ(TTSEngine::sentencesWithinCharacterLimit(sentence + sentence),
              (std::vector<std::string>{sentence, sentence}));
}

class TTSEngineTest : public test::SpeechFixture, public ITTSCompletionDelegate {
protected:
    // An empty optional stands for a piece that brought no audio.
    void didReceiveResponseFromTTS(const std::optional<foundation::Data>& clip) override { clips.push_back(clip); }
    std::string googleURL(const std::string& escapedPiece) const
    {
        return std::string(test::kSpeechHost) + "/translate_tts?tl=en-US&q=" + escapedPiece;
    }
    std::vector<std::optional<foundation::Data>> clips;
};

TEST_F(TTSEngineTest, FetchesThePiecesInOrderAndStopsAtTheFirstThatIsNotAudio)
{
    test::TemporaryModel model;
    // 92 + 92 + 16 = 200 units, cut into three pieces. The two equal sentences share one address
    // and are served by one registered reply.
    const std::string sentence = letters(90) + ". ";
    const std::string third = "fish & chips = 5";
    transport->addReply(googleURL(letters(90) + ".%20"), foundation::FakeURLTransport::Reply::body(wavClip()));
    // Left unescaped, the ampersand would end the q parameter early.
    transport->addReply(googleURL("fish%20%26%20chips%20%3D%205"),
                        foundation::FakeURLTransport::Reply::body("<html>quota exceeded</html>"));
    auto engine = TTSFactory::TTSEngineWithResponseHandler(this, std::nullopt);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->convertTextToSpeech(sentence + sentence + third), 3);
    EXPECT_EQ(transport->requests().size(), 1u);  // one at a time
    ASSERT_TRUE(runUntil([this] { return clips.size() == 3; }));
    EXPECT_TRUE(clips[0] && clips[1]);
    EXPECT_FALSE(clips[2]);
    const foundation::URLRequest request = transport->requests().front();
    EXPECT_EQ(request.timeoutInterval(), 115);
    EXPECT_EQ(request.valueForHTTPHeaderField("User-Agent"),
              "Mozilla/5.0 (Macintosh; U; Intel Mac OS X 10_6_4; en-us) AppleWebKit/533.16 (KHTML, like Gecko) "
              "Version/5.0 Safari/533.16");
}

TEST_F(TTSEngineTest, AFailedPieceEndsTheSeriesAndTheMicrosoftIdNeverReachesTheLog)
{
    test::TemporaryModel model(true, {{"PreferredTTSServiceProvider", foundation::Value(1)}});
    foundation::LogCapture log;
    auto engine = TTSFactory::TTSEngineWithResponseHandler(this, "fr-FR");
    ASSERT_NE(dynamic_cast<MicrosoftTTSEngine*>(engine.get()), nullptr);
    // 62 + 60 units make two pieces. No reply is registered, so the first one fails.
    EXPECT_EQ(engine->convertTextToSpeech(letters(60) + ". " + letters(60)), 2);
    ASSERT_TRUE(runUntil([this] { return !clips.empty(); }));
    // Gives a second request time to appear, so that the counts below mean something.
    foundation::RunLoop::main().runFor(0.05);
    EXPECT_EQ(clips.size(), 1u);
    EXPECT_FALSE(clips[0]);
    EXPECT_EQ(transport->requests().size(), 1u);
    EXPECT_EQ(transport->requests().front().url(),
              std::string(test::kSpeechHost) + "/V2/Http.svc/Speak?language=fr-FR&appId=" +
                  "0123456789ABCDEF0123456789ABCDEF01234567&text=" + letters(60) + ".%20");
    // Looks for the first 16 characters, so a shortened id would be found too. The next check
    // shows that the request was logged at all.
    EXPECT_EQ(log.text().find("0123456789ABCDEF"), std::string::npos);
    EXPECT_NE(log.text().find("TTS Request : "), std::string::npos);
}

TEST_F(TTSEngineTest, OfflineThereIsNoEngine)
{
    test::TemporaryModel model(false);
    EXPECT_EQ(TTSFactory::TTSEngineWithResponseHandler(this, std::nullopt), nullptr);
}

}  // namespace
}  // namespace quorva
