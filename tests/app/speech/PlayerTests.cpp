/*
 * Plays short clips through an output that is pumped by hand, so the tests decide how far playback
 * gets. A player decodes its data, feeds the output and posts a notification when the clip has
 * played out; the fixture collects the players named in these notifications. Notifications are
 * expected only after the main run loop has had a turn, so pumping alone is not enough.
 */
#include "app/speech/Player.h"

#include "External/audiokit/output/Output.h"
#include "External/audiokit/output/Wav.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/RunLoop.h"
#include "tests/app/dialog/TemporaryModel.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

TEST(PlayerRates, EachSettingHasItsRate)
{
    EXPECT_FLOAT_EQ(Player::rateForSetting(0), 0.8f);
    EXPECT_FLOAT_EQ(Player::rateForSetting(1), 1.2f);
    EXPECT_FLOAT_EQ(Player::rateForSetting(2), 1.8f);
    // A setting outside 0 to 2 falls back to the normal rate.
    EXPECT_FLOAT_EQ(Player::rateForSetting(5), 1.0f);
    test::TemporaryModel model(true, {{"SpeechRateSettings_ForNewVersion", foundation::Value(2)}});
    EXPECT_FLOAT_EQ(Player::audioSpeechRate(), 1.8f);
}

class PlayerTest : public ::testing::Test {
protected:
    static constexpr int kRate = 8000;
    void SetUp() override
    {
        // Each test gets a main loop of its own, and the previous one is put back in TearDown.
        previousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create());
        auto device = std::make_unique<audiokit::NullSink>(kRate, 1, false);
        // The pointer must be taken before the move. The output owns the sink from then on, so
        // this is valid only while the output lives.
        sink = device.get();
        output = std::make_unique<audiokit::Output>(std::move(device));
        // The null object means that every player is heard, not one in particular. The callback
        // captures the fixture, so it has to be removed in TearDown.
        token = foundation::NotificationCenter::defaultCenter().addObserver(
            Player::kPlaybackDidFinishNotification, nullptr,
            [this](const foundation::Notification& note) { finished.push_back(note.objectAs<Player>()); });
    }
    void TearDown() override
    {
        foundation::NotificationCenter::defaultCenter().removeObserver(token);
        foundation::RunLoop::setMain(previousLoop);
    }
    std::shared_ptr<Player> playerFor(std::size_t frames)
    {
        const std::vector<float> samples(frames, 0.5f);
        return Player::sharedPlayerWithData(audiokit::EncodeWav(samples, 1, kRate, audiokit::SampleEncoding::Pcm16),
                                            output.get());
    }
    void pumpAndRun(int blocks)
    {
        // A block has 512 frames. The loop then runs briefly to deliver what the playback has
        // queued.
        for (int i = 0; i < blocks; ++i)
            output->pump(512);
        foundation::RunLoop::main().runFor(0.01);
    }

    std::shared_ptr<foundation::RunLoop> previousLoop;
    audiokit::NullSink* sink = nullptr;
    std::unique_ptr<audiokit::Output> output;
    foundation::NotificationCenter::ObserverToken token;
    std::vector<Player*> finished;
};

TEST_F(PlayerTest, PostsTheEndOnlyWhenTheClipPlaysOut)
{
    const auto played = playerFor(1000);  // speech rate 1.0 without a model
    ASSERT_TRUE(played->startPlayBack());
    EXPECT_TRUE(played->isPlaying());
    // Four blocks are 2048 frames, more than the clip's 1000. Frame 500 of those lies inside the
    // clip.
    pumpAndRun(4);
    EXPECT_EQ(finished, (std::vector<Player*>{played.get()}));
    EXPECT_FALSE(played->isPlaying());
    EXPECT_NEAR(sink->recent(2048)[500], 0.5f, 0.01f);  // the clip was heard

    const auto stopped = playerFor(5000);
    ASSERT_TRUE(stopped->startPlayBack());
    pumpAndRun(1);
    stopped->stopPlayBack();
    // Twenty blocks are 10240 frames, so the clip of 5000 would have ended by now if it were still
    // playing. The one entry is from the first player.
    pumpAndRun(20);
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(PlayerTest, AClipThatIsNotAudioCannotStart)
{
    const std::string page = "<html>error</html>";
    // Creating the player succeeds even with data that is not audio; the failure shows when it is
    // started.
    const auto player = Player::sharedPlayerWithData(foundation::Data(page.begin(), page.end()), output.get());
    EXPECT_FALSE(player->startPlayBack());
}

}  // namespace
}  // namespace quorva
