/*
 * Runs IntroductionFactory through a short introduction with canned speech clips and a silent
 * audio output. The sentences come from a property list; for each one the factory fetches its
 * clip, plays it and shows its animation on the overlay, then moves on. The tests turn the main
 * run loop until the number of requests and the current introduction show that a certain point is
 * reached. The overlay and the transport record the calls, which are then compared.
 */
#include "app/speech/IntroductionFactory.h"

#include "External/audiokit/output/Wav.h"
#include "Frameworks/foundation/LogCapture.h"
#include "app/host/AppController.h"
#include "app/speech/Player.h"
#include "app/speech/RobotAnimation.h"
#include "tests/app/dialog/TemporaryBundle.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/speech/SpeechFixture.h"

#include <cstdlib>

namespace quorva {
namespace {

// A tenth of a second of voice at 8 kHz.
std::string shortClip()
{
    const std::vector<std::uint8_t> bytes =
        audiokit::EncodeWav(std::vector<float>(800, 0.25f), 1, 8000, audiokit::SampleEncoding::Pcm16);
    return std::string(bytes.begin(), bytes.end());
}

// The index gives the place in the introduction, while the dictionary key has no part in it.
// "Animation" names the group, here the "Greeting" list written in SetUp, from which the animation
// is drawn.
foundation::Dictionary sentence(int index, const std::string& text)
{
    return {{"index", foundation::Value(index)}, {"Text", foundation::Value(text)},
            {"Animation", foundation::Value("Greeting")}};
}

class IntroductionFactoryTest : public test::SpeechFixture {
protected:
    void SetUp() override
    {
        // Heard by nobody: the null sink plays each clip in its own time.
        setenv("QUORVA_AUDIO_OUTPUT", "null", 1);
        // The environment variable is set first, so that an output opened from here on finds it.
        SpeechFixture::SetUp();
        AppController::shared().setOverlayView(overlay);
        // The third sentence is written first, so speaking them as written would begin with the
        // wrong one. The file name must keep this spelling, since it is the name under which the
        // list is looked up.
        bundle.writePlist("Indroduction_Animation",
                          foundation::Dictionary{{"c", sentence(2, "third")},
                                                 {"a", sentence(0, "first")},
                                                 {"b", sentence(1, "second")}});
        // A single entry makes the draw certain: "wave" is picked whatever the random number is.
        bundle.writePlist("Greeting", foundation::Dictionary{{"wave", foundation::Dictionary{}}});
        for (const char* text : {"first", "second", "third"})
            transport->addReply(ttsURL(text), foundation::FakeURLTransport::Reply::body(shortClip()));
    }
    void TearDown() override
    {
        // The controller is shared by the whole process, so the test's overlay is exchanged for a
        // fresh one that later calls can reach without touching this test's record.
        AppController::shared().setOverlayView(std::make_shared<RecordingOverlay>());
        SpeechFixture::TearDown();
    }
    // The text goes into the address as it is, so the caller has to escape it first; a blank is
    // written as %20.
    static std::string ttsURL(const std::string& escapedText)
    {
        return std::string(test::kSpeechHost) + "/translate_tts?tl=en-US&q=" + escapedText;
    }
    std::vector<std::string> spokenTexts() const
    {
        std::vector<std::string> texts;
        // Takes what follows the three characters "&q=", still escaped. It relies on the text
        // being the last parameter and on every request carrying that marker.
        for (const foundation::URLRequest& request : transport->requests())
            texts.push_back(request.url().substr(request.url().find("&q=") + 3));
        return texts;
    }

    test::TemporaryBundle bundle;
    std::shared_ptr<RecordingOverlay> overlay = std::make_shared<RecordingOverlay>();
    IntroductionFactory factory;
};

TEST_F(IntroductionFactoryTest, SpeaksTheSentencesInIndexOrderEachWithItsAnimation)
{
    test::TemporaryModel model;
    factory.start();
    // The third request only shows that the last clip was asked for. The introduction is over once
    // there is no current one either.
    ASSERT_TRUE(runUntil([this] { return transport->requests().size() == 3 && !factory.currentIntroduction(); }));
    EXPECT_EQ(spokenTexts(), (std::vector<std::string>{"first", "second", "third"}));
    const std::vector<std::string> calls = overlay->calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "setAnimation"), 3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "startAnimation"), 3);
    EXPECT_EQ(calls.back(), "stopAnimation");
    EXPECT_EQ(overlay->animation()->animationName(), "wave");
}

TEST_F(IntroductionFactoryTest, ASentenceInThreePiecesPlaysAsOneClip)
{
    test::TemporaryModel model;
    // A piece has 92 characters, so the sentence has 276 and is fetched in three requests. The
    // pieces are equal and share one address, which is why a single canned reply is enough.
    const std::string piece = std::string(90, 'a') + ". ";
    bundle.writePlist("Indroduction_Animation",
                      foundation::Dictionary{{"a", sentence(0, piece + piece + piece)}});
    transport->addReply(ttsURL(std::string(90, 'a') + ".%20"), foundation::FakeURLTransport::Reply::body(shortClip()));
    factory.start();
    // The player is what to wait for: when it exists, the three requests counted below have been
    // made and their clips joined.
    ASSERT_TRUE(runUntil([this] { return factory.currentIntroduction() && factory.currentIntroduction()->introPlayer(); }));
    const std::shared_ptr<Introduction> playing = factory.currentIntroduction();
    EXPECT_EQ(transport->requests().size(), 3u);
    const audiokit::WavSamples joined = audiokit::decodeWav(playing->introVoiceMutableData());
    ASSERT_TRUE(joined.ok);
    // Three clips of 800 samples give 2400, or 0.3 seconds at 8 kHz, decoded as one sound.
    EXPECT_EQ(joined.samples.size(), 3 * 800u);
}

TEST_F(IntroductionFactoryTest, StopWhileTheSecondSentencePlaysFetchesNoThird)
{
    test::TemporaryModel model;
    factory.start();
    // Two requests alone could mean that the second clip is still loading. Waiting for the player
    // as well makes sure that stop meets a sentence being played.
    ASSERT_TRUE(runUntil([this] {
        return transport->requests().size() == 2 && factory.currentIntroduction() &&
               factory.currentIntroduction()->introPlayer();
    }));
    factory.stop();
    EXPECT_EQ(overlay->calls().back(), "stopAnimation");
    // Four times the length of a clip, so the second sentence would have ended and the third been
    // requested if stop had not taken effect.
    foundation::RunLoop::main().runFor(0.4);
    EXPECT_EQ(transport->requests().size(), 2u);
    EXPECT_EQ(factory.currentIntroduction(), nullptr);
}

TEST_F(IntroductionFactoryTest, OfflineItSaysSoAndFetchesNothing)
{
    // The argument makes the model report no connection; the other tests use the default.
    test::TemporaryModel model(false);
    foundation::LogCapture log;
    factory.start();
    foundation::RunLoop::main().runFor(0.05);
    EXPECT_TRUE(transport->requests().empty());
    EXPECT_NE(log.text().find("No Internet Connection"), std::string::npos);
}

TEST_F(IntroductionFactoryTest, AFailedClipEndsItsSentenceAndTheNextOneFollows)
{
    test::TemporaryModel model;
    // The transport from SetUp already has a good reply for "first", so a new one is needed before
    // the failing reply is added.
    useNewTransport();
    transport->addReply(ttsURL("first"), foundation::FakeURLTransport::Reply::body("busy", 503));
    for (const char* text : {"second", "third"})
        transport->addReply(ttsURL(text), foundation::FakeURLTransport::Reply::body(shortClip()));
    factory.start();
    // Three requests in all also mean that the failed clip is not asked for a second time.
    ASSERT_TRUE(runUntil([this] { return transport->requests().size() == 3 && !factory.currentIntroduction(); }));
    EXPECT_EQ(spokenTexts(), (std::vector<std::string>{"first", "second", "third"}));
}

}  // namespace
}  // namespace quorva
