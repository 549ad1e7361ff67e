/*
 * Plays queued items through an audio output into a null sink and judges the player by the samples
 * that arrive there. Test files hold one constant level each, so the last sample tells which item
 * is heard, and zero means silence. Each step pumps the output by a number of frames and then
 * turns the main loop once, which lets the player act on what was played.
 */
#include "Frameworks/media/MusicPlayerController.h"

#include "External/audiokit/output/Output.h"
#include "External/audiokit/output/Wav.h"
#include "tests/support/TemporaryDirectory.h"
#include "Frameworks/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace media {
namespace {

// The sink and the files share this rate, so a frame of a file is a frame of output.
constexpr int kRate = 8000;
// The output pulls its producers in blocks of this many frames.
constexpr int kBlock = 512;

class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create());
        auto device = std::make_unique<audiokit::NullSink>(kRate, 1, false);
        // The output takes ownership of the device, so the plain pointer is taken before the move.
        // It is valid for as long as the output lives.
        sink = device.get();
        output = std::make_unique<audiokit::Output>(std::move(device));
        player = MusicPlayerController::withOutput(output.get());
    }
    void TearDown() override
    {
        // The player was given a plain pointer to the output, so it goes first, while the output
        // still exists.
        player.reset();
        foundation::RunLoop::setMain(previousLoop);
    }

    // A mono file of `frames` frames all at `level`.
    std::string tone(const std::string& name, int frames, float level)
    {
        const std::string path = folder.file(name);
        const std::vector<float> samples(static_cast<std::size_t>(frames), level);
        EXPECT_TRUE(audiokit::WriteWav(path, samples, 1, kRate));
        return path;
    }

    // Plays block by block until done() holds; false when it never does.
    bool playUntil(const std::function<bool()>& done)
    {
        // At most 20 blocks are played, 10240 frames or 1.28 seconds, so a condition that never
        // holds cannot hang the test. done() is asked once more afterwards, as the last block may
        // have met it.
        for (int block = 0; block < 20 && !done(); ++block)
            heard(kBlock);
        return done();
    }

    // Plays `frames` frames and answers the last one heard.
    float heard(int frames)
    {
        output->pump(frames);
        foundation::RunLoop::main().runOnce();
        return sink->recent(1).at(0);
    }

    quorva::test::TemporaryDirectory folder;
    std::shared_ptr<foundation::RunLoop> previousLoop;
    audiokit::NullSink* sink = nullptr;
    std::unique_ptr<audiokit::Output> output;
    std::shared_ptr<MusicPlayerController> player;
};

TEST_F(MusicPlayerTest, PlaysTheQueueInOrderThroughTheOutput)
{
    player->setQueueWithItemCollection(std::make_shared<MediaItemCollection>(std::vector<MediaItem>{
        {"First", "A", "X", tone("first.wav", 3 * kBlock, 0.25f)},
        {"Second", "B", "Y", tone("second.wav", 3 * kBlock, -0.5f)},
    }));
    EXPECT_EQ(player->playbackState(), PlaybackState::Stopped);
    // Setting a queue selects its first item without starting it.
    EXPECT_EQ(player->nowPlayingItem()->title, "First");
    player->play();
    EXPECT_EQ(player->playbackState(), PlaybackState::Playing);
    EXPECT_FLOAT_EQ(heard(kBlock), 0.25f);

    // Paused, nothing is heard, and the item goes on where it stopped.
    player->pause();
    EXPECT_EQ(player->playbackState(), PlaybackState::Paused);
    // The output keeps running during a pause and feeds the sink zeros.
    EXPECT_FLOAT_EQ(heard(kBlock), 0.0f);
    player->play();
    EXPECT_FLOAT_EQ(heard(kBlock), 0.25f);

    EXPECT_TRUE(playUntil([&] { return player->nowPlayingItem()->title == "Second"; }));
    // One block passes unchecked after the title changes, so the sample compared next comes from
    // well inside the second item, which is three blocks long.
    heard(kBlock);
    EXPECT_FLOAT_EQ(heard(kBlock), -0.5f);
    EXPECT_TRUE(playUntil([&] { return player->playbackState() == PlaybackState::Stopped; }));
    // At the end of the queue the player stops and selects the first item again.
    EXPECT_EQ(player->nowPlayingItem()->title, "First");
}

TEST_F(MusicPlayerTest, ItemsWithoutSoundPlaySilentlyUntilSkipped)
{
    std::ofstream(folder.file("noise.mp3")) << "not audio at all";
    player->setQueueWithItemCollection(std::make_shared<MediaItemCollection>(std::vector<MediaItem>{
        {"No file", "A", "X", std::nullopt},
        {"Broken", "B", "Y", folder.file("noise.mp3")},
    }));
    player->play();
    // An item with no file counts as playing and gives silence. It does not end by itself, so a
    // skip is needed to move on.
    EXPECT_FLOAT_EQ(heard(100), 0.0f);
    EXPECT_EQ(player->playbackState(), PlaybackState::Playing);
    player->skipToNextItem();
    EXPECT_EQ(player->nowPlayingItem()->title, "Broken");
    EXPECT_EQ(player->playbackState(), PlaybackState::Playing);
    // Skipping past the last item stops the player.
    player->skipToNextItem();
    EXPECT_EQ(player->playbackState(), PlaybackState::Stopped);

    player->stop();
    // A null collection leaves the queue empty, and play() then has nothing to start.
    player->setQueueWithItemCollection(nullptr);
    player->play();
    EXPECT_EQ(player->playbackState(), PlaybackState::Stopped);
    EXPECT_EQ(player->nowPlayingItem(), std::nullopt);
}

}  // namespace
}  // namespace media
