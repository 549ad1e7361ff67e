/*
 * Drives a SpeechToTextModule through whole recordings and checks when it stops, what it sends and
 * what its delegate hears. Sound comes from a WAV file set as the capture source or from meter
 * ticks fed in by hand; replies come from the fixture's fake transport. Listener writes most
 * delegate calls into one list of strings, so their order and number are compared together. Cases
 * that wait for a transcript wait for five events: start, stop, loading and the two forms of the
 * response.
 */
#include "app/speech/SpeechToTextModule.h"

#include "External/audiokit/output/Wav.h"
#include "tests/app/speech/SpeechFixture.h"

#include <cmath>

namespace quorva {
namespace {


struct Listener final : SpeechToTextModuleDelegate {
    void speechStartRecording() override { events.push_back("start"); }
    void speechStopRecording() override { events.push_back("stop"); }
    void didUpdateAudioLevel(float level) override { levels.push_back(level); }
    void showLoadingView() override { events.push_back("loading"); }
    void requestFailedWithError(const std::string& error) override { events.push_back("failed:" + error); }
    // The parameter hides the member of the same name, hence the this-> below. A transcript that
    // is absent gets a marker of its own, which keeps it apart from an empty one.
    void didRecognizeResponseWithConfidence(const std::optional<std::string>& text, float confidence,
                                            const std::string& language) override
    {
        events.push_back("withConfidence:" + text.value_or("<nil>") + ":" + language);
        this->confidence = confidence;
    }
    void didRecognizeResponse(const std::optional<std::string>& text) override
    {
        events.push_back("response:" + text.value_or("<nil>"));
    }
    std::vector<std::string> events;
    std::vector<float> levels;
    // Stays at -1 until a response with a confidence arrives.
    float confidence = -1;
};

class SpeechToTextModuleTest : public test::SpeechFixture {
protected:
    void SetUp() override
    {
        SpeechFixture::SetUp();
        // A second of a loud tone: three buffers' worth is never reached.
        const std::string path = folder.file("question.wav");
        std::vector<float> tone(16000);
        // A step of 0.2 radians at 16000 samples a second is a tone of about 509 Hz, with a peak
        // of 0.5.
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.5f * static_cast<float>(std::sin(static_cast<double>(i) * 0.2));
        ASSERT_TRUE(audiokit::WriteWav(path, tone, 1, 16000, audiokit::SampleEncoding::Pcm16));
        media::AudioInputQueue::setCaptureSource(path, false);
    }
    void TearDown() override
    {
        // The capture source is static, so without this call the next test would still be pointed
        // at this case's file.
        media::AudioInputQueue::setCaptureSource("");
        SpeechFixture::TearDown();
    }

    // One level goes above 1 and the other lies below 0.01, so ticks with them show both ends of
    // the range in which levels are reported.
    static constexpr media::AudioLevel kLoudLinear{0.5f, 1.4f};
    static constexpr media::AudioLevel kQuietLinear{0.001f, 0.002f};
    static media::AudioLevel decibels(float average) { return {average, average}; }

    Listener listener;
};

TEST_F(SpeechToTextModuleTest, StopsOnTheNineteenthQuietTickAfterSpeech)
{
    SpeechToTextModule recorder("en-US", false, 2);
    recorder.setDelegate(&listener);
    recorder.beginRecording();
    // The case doesn't run the main loop, so the count of quiet ticks rests on the calls made
    // here.
    for (int i = 0; i < 50; ++i)
        recorder.meterTick(kQuietLinear, decibels(-50));
    EXPECT_TRUE(recorder.recording()) << "silence alone never stops";

    recorder.meterTick(kLoudLinear, decibels(-10));
    // These ten must not count towards the stop. If the tick at -30 didn't reset the count, 10 + 9
    // would make nineteen and the recording would end halfway through the next loop.
    for (int i = 0; i < 10; ++i)
        recorder.meterTick(kQuietLinear, decibels(-31));
    recorder.meterTick(kQuietLinear, decibels(-30));  // resets the count, is no speech
    for (int i = 0; i < 18; ++i)
        recorder.meterTick(kQuietLinear, decibels(-31));
    EXPECT_TRUE(recorder.recording());
    // The nineteenth in a row at -31 after the reset: 18 in the loop and this one.
    recorder.meterTick(kQuietLinear, decibels(-31));
    EXPECT_FALSE(recorder.recording());

    // The loud tick is held to 1 and the quiet ones are raised to 0.01.
    EXPECT_FLOAT_EQ(*std::max_element(listener.levels.begin(), listener.levels.end()), 1.0f);
    EXPECT_FLOAT_EQ(*std::min_element(listener.levels.begin(), listener.levels.end()), 0.01f);
    // 50 + 1 + 10 + 1 + 18 + 1 = 81 ticks were fed in, yet just 10 points are kept.
    EXPECT_EQ(recorder.volumeDataPoints().size(), 10u);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"start", "stop", "loading"}));
}

TEST_F(SpeechToTextModuleTest, HandsTheRecordingOverAndReportsTheTranscriptTwiceInOrder)
{
    // The body holds two JSON documents, one on each line. The first has an empty result, so the
    // transcript has to come from the second.
    transport->addReply(test::kRecognitionV2URL, foundation::FakeURLTransport::Reply::body(
                                    "{\"result\":[]}\n{\"result\":[{\"alternative\":[{\"transcript\":\"what is "
                                    "the weather\",\"confidence\":0.75}]}]}\n"));
    SpeechToTextModule recorder("en-US", false, 1);
    recorder.setDelegate(&listener);
    recorder.beginRecording();
    recorder.beginRecording();  // no second start
    // The file is read at once and then meters silence, so no speech is heard
    // and the recording waits for the stop.
    foundation::RunLoop::main().runFor(0.8);
    recorder.stopRecording(true);
    ASSERT_TRUE(runUntil([this] { return listener.events.size() == 5; }));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"start", "stop", "loading",
                                                         "withConfidence:what is the weather:en-US",
                                                         "response:what is the weather"}));
    EXPECT_FLOAT_EQ(listener.confidence, 0.75f);
    // A second of sound: two whole buffers of 25 packets each.
    const foundation::Data sent = requestsTo(test::kRecognitionV2URL).front().httpBody();
    EXPECT_EQ(sent, recorder.myRecordedData());
    int packets = 0;
    // A length byte stands before each packet, so a step is 1 plus that byte. Two buffers of 25
    // packets give the 50 expected below.
    for (std::size_t offset = 0; offset < sent.size(); offset += 1 + sent[offset])
        ++packets;
    EXPECT_EQ(packets, 50);
    recorder.beginRecording();  // one question per recorder
    EXPECT_FALSE(recorder.recording());
}

TEST_F(SpeechToTextModuleTest, ARecordingThatCannotStartSaysWhyAndNeverRuns)
{
    // Replaces the source from SetUp with a file that was not written.
    media::AudioInputQueue::setCaptureSource(folder.file("missing.wav"));
    SpeechToTextModule recorder("en-US", false, 1);
    recorder.setDelegate(&listener);
    recorder.beginRecording();
    EXPECT_FALSE(recorder.recording());
    EXPECT_FALSE(recorder.processing());
    // Asserted, not just expected, because the next line reads the first entry.
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_TRUE(listener.events[0].starts_with("failed:Cannot record: ")) << listener.events[0];
    // Gives a meter that was wrongly started the time to report a level.
    foundation::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(listener.levels.empty()) << "no meter runs";
}

TEST_F(SpeechToTextModuleTest, VersionZeroFallsBackOnceToVersionTwoOnAnEmptyTranscript)
{
    // Version 0 asks the V1 address first. Its empty answer leads to one request to V2, and as
    // that is empty too, the delegate gets no transcript.
    transport->addReply(test::kRecognitionV1URL, foundation::FakeURLTransport::Reply::body("{\"hypotheses\":[]}"));
    transport->addReply(test::kRecognitionV2URL, foundation::FakeURLTransport::Reply::body("{\"result\":[]}"));
    SpeechToTextModule recorder("en-US", false, 0);
    recorder.setDelegate(&listener);
    recorder.beginRecording();
    recorder.stopRecording(true);
    ASSERT_TRUE(runUntil([this] { return listener.events.size() == 5; }));
    // Five events leave room for a single pair of response calls, so the empty V1 answer is not
    // reported by itself.
    EXPECT_EQ(listener.events.back(), "response:<nil>");
    EXPECT_EQ(requestsTo(test::kRecognitionV1URL).size(), 1u);
    EXPECT_EQ(requestsTo(test::kRecognitionV2URL).size(), 1u);
}

TEST_F(SpeechToTextModuleTest, EqualConfidenceKeepsTheFirstModule)
{
    const std::string second = std::string(test::kSpeechHost) +
                               "/speech-api/v1/recognize?xjerr=1&client=chromium&lang=en-GB";
    transport->addReply(test::kRecognitionV1URL, foundation::FakeURLTransport::Reply::body(
                                    "{\"hypotheses\":[{\"utterance\":\"color\",\"confidence\":0.5}]}"));
    transport->addReply(second, foundation::FakeURLTransport::Reply::body(
                                    "{\"hypotheses\":[{\"utterance\":\"colour\",\"confidence\":0.5}]}"));
    // A language as the second argument, where other cases pass false, adds a second recognition
    // module. The two requests differ in their lang value, and at 0.5 against 0.5 the en-US answer
    // is kept.
    SpeechToTextModule recorder("en-US", "en-GB", 0);
    recorder.setDelegate(&listener);
    recorder.beginRecording();
    recorder.stopRecording(true);
    ASSERT_TRUE(runUntil([this] { return listener.events.size() == 5; }));
    EXPECT_EQ(listener.events.back(), "response:color");
}

TEST_F(SpeechToTextModuleTest, AReleasedRecorderHearsNothingMore)
{
    // The reply is held back by 0.2, so it is still on its way when the recorder is released.
    transport->addReply(test::kRecognitionV2URL, foundation::FakeURLTransport::Reply::body("{\"result\":[]}", 200, 0.2));
    auto recorder = std::make_unique<SpeechToTextModule>("en-US", false, 1);
    recorder->setDelegate(&listener);
    recorder->beginRecording();
    recorder->stopRecording(true);
    // This shared pointer keeps the module alive past the recorder, so that its delegate can be
    // looked at afterwards.
    const std::shared_ptr<LanguageRecognitionModule> module = recorder->recognitionModules().front();
    recorder.reset();
    EXPECT_EQ(module->delegate(), nullptr);
    // Runs past the 0.2 of the held-back reply. The three events are start, stop and loading, from
    // before the release.
    foundation::RunLoop::main().runFor(0.3);
    EXPECT_EQ(listener.events.size(), 3u);
}

}  // namespace
}  // namespace quorva
