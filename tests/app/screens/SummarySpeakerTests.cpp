/*
 * Checks how a place summary becomes speech: the wording of the text, the conditions for starting
 * a speech engine, and the playing of the returned clips. Clips are handed to the speaker by
 * calling its response method directly, and sound goes to a null sink that the test pumps by hand,
 * so playback moves only as far as the test drives it.
 */
#include "app/screens/SummarySpeaker.h"

#include "app/dialog/Settings.h"
#include "External/audiokit/output/Output.h"
#include "External/audiokit/output/Wav.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/screens/PictureTestSupport.h"
#include "tests/app/screens/ScreensTestSupport.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

class SummarySpeakerTest : public ScreensTest {
protected:
    FakeWeb web;
};

TEST_F(SummarySpeakerTest, TheSummaryReadsSymbolsAsWords)
{
    // The symbol is replaced by a word with a space on either side, and spaces already there stay,
    // hence the doubled ones around "and" but single ones around "at". Line breaks in the address
    // pass through unchanged.
    EXPECT_EQ(SummarySpeaker::summaryText("Fish & Chips", "0.4 Miles", "1 Main St \nLeeds \n"),
              " Fish  and  Chips . Distance is 0.4 Miles . At 1 Main St \nLeeds \n .");
    EXPECT_EQ(SummarySpeaker::summaryText("Cafe@Mill", "", ""), " Cafe at Mill . Distance is  . At  .");
}

TEST_F(SummarySpeakerTest, SpeaksOnlyOnlineWithSpokenResultsOn)
{
    struct Case {
        const char* name;
        bool online;
        std::int64_t speakEntireResult;
        bool engine;
    };
    const Case cases[] = {
        {"online, results spoken", true, 1, true},
        {"online, results silent", true, 0, false},
        {"offline", false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The model is built afresh for each case, before the speaker that depends on its
        // connection state and setting.
        TemporaryModel model(c.online, foundation::Dictionary{{Settings::speakEntireResultKey, c.speakEntireResult}});
        SummarySpeaker speaker;
        speaker.speak("Deli", "1.0 Miles", "Main St");
        EXPECT_EQ(speaker.ttsEngine() != nullptr, c.engine);
        speaker.didReceiveResponseFromTTS(std::nullopt);
        EXPECT_EQ(speaker.queuedPlayers(), 0u) << "a piece without data is ignored";
        speaker.dropEngine();
        EXPECT_EQ(speaker.ttsEngine(), nullptr);
    }
}

TEST_F(SummarySpeakerTest, ClipsPlayOneAtATimeInArrivalOrder)
{
    constexpr int kRate = 8000;
    // Declared before the speaker, which holds a pointer to it, so that it is destroyed after the
    // speaker.
    audiokit::Output output(std::make_unique<audiokit::NullSink>(kRate, 1, false));
    SummarySpeaker speaker(&output);
    auto clip = [](std::size_t frames) {
        return audiokit::EncodeWav(std::vector<float>(frames, 0.5f), 1, kRate, audiokit::SampleEncoding::Pcm16);
    };
    speaker.didReceiveResponseFromTTS(clip(600));
    const std::shared_ptr<Player> first = speaker.player();
    speaker.didReceiveResponseFromTTS(clip(600));
    ASSERT_NE(first, nullptr);
    // The count includes the clip now playing, so it falls to 1, not 0, when the first one ends.
    EXPECT_EQ(speaker.queuedPlayers(), 2u);
    EXPECT_EQ(speaker.player(), first) << "the second waits for the first";

    // A clip of 600 frames needs two pumps of 512. The limit of four turns ends the loop if the
    // player never changes, leaving the checks below to fail.
    for (int i = 0; i < 4 && speaker.player() == first; ++i) {
        output.pump(512);
        clock_->advance(0.01);
    }
    EXPECT_EQ(speaker.queuedPlayers(), 1u);
    EXPECT_NE(speaker.player(), first);
    EXPECT_TRUE(speaker.player()->isPlaying());
}

}  // namespace
}  // namespace quorva::test
