/*
 * Plays a queue one item at a time: play decodes the current item and attaches a producer to the
 * output, whose callback, pull, copies samples out and advances a cursor. When the samples run
 * out, pull posts the end to the main run loop, where currentItemEnded skips to the next item. The
 * callback shares playing_ and generation_ with the controls under mutex_. Each start, stop and
 * skip raises generation_, so callbacks and end reports made for an earlier one do nothing.
 */
#include "Frameworks/media/MusicPlayerController.h"

#include "External/audiokit/output/Output.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/RunLoop.h"

#include <algorithm>

namespace media {

std::shared_ptr<MusicPlayerController> MusicPlayerController::iPodMusicPlayer()
{
    // The null output is resolved by output() at the first attach, so making the player does not
    // yet touch the shared output.
    static const std::shared_ptr<MusicPlayerController> player = withOutput(nullptr);
    return player;
}

std::shared_ptr<MusicPlayerController> MusicPlayerController::withOutput(audiokit::Output* output)
{
    return std::make_shared<MusicPlayerController>(PassKey{}, output);
}

MusicPlayerController::MusicPlayerController(PassKey, audiokit::Output* output) : output_(output) {}

MusicPlayerController::~MusicPlayerController()
{
    releaseOutput();
}

void MusicPlayerController::setQueueWithItemCollection(MediaItemCollectionRef collection)
{
    stop();
    queue_ = std::move(collection);
    position_ = 0;
}

void MusicPlayerController::play()
{
    if (!queue_ || position_ >= queue_->count() || state_ == PlaybackState::Playing)
        return;
    // Pausing drops the producer, so a paused item is attached again here and goes on from its
    // cursor.
    if (state_ == PlaybackState::Stopped || !producer_)
        startCurrentItem();
    state_ = PlaybackState::Playing;
}

void MusicPlayerController::pause()
{
    if (state_ != PlaybackState::Playing)
        return;
    // Detached while paused; the item keeps its place for the next play.
    releaseOutput();
    state_ = PlaybackState::Paused;
}

void MusicPlayerController::stop()
{
    // Detached before mutex_ is taken, because pull needs the same lock on the output's thread.
    releaseOutput();
    {
        std::lock_guard lock(mutex_);
        playing_ = Playing{};
        ++generation_;
    }
    state_ = PlaybackState::Stopped;
    position_ = 0;
}

void MusicPlayerController::skipToNextItem()
{
    if (!queue_)
        return;
    const PlaybackState wasState = state_;
    releaseOutput();
    {
        std::lock_guard lock(mutex_);
        playing_ = Playing{};
        ++generation_;
    }
    ++position_;
    // Past the end the queue rewinds: with 3 items, position 2 becomes 3, then 0, and nothing
    // sounds until the next play.
    if (position_ >= queue_->count()) {
        state_ = PlaybackState::Stopped;
        position_ = 0;
        return;
    }
    // play returns at once in the Playing state, so the state is cleared first. A skip while
    // paused ends up stopped on the next item.
    state_ = PlaybackState::Stopped;
    if (wasState == PlaybackState::Playing)
        play();
}

std::optional<MediaItem> MusicPlayerController::nowPlayingItem() const
{
    if (!queue_ || position_ >= queue_->count())
        return std::nullopt;
    return queue_->items()[position_];
}

audiokit::Output& MusicPlayerController::output()
{
    if (!output_)
        output_ = &audiokit::Output::shared();
    return *output_;
}

void MusicPlayerController::startCurrentItem()
{
    std::uint64_t generation = 0;
    std::optional<DecodedAudio> loaded;
    {
        std::lock_guard lock(mutex_);
        // Audio kept through a pause is reused with its cursor instead of being decoded again.
        if (!playing_.audio && playing_.cursor == 0) {
            const MediaItem& item = queue_->items()[position_];
            if (item.assetPath) {
                std::string error;
                playing_.audio = decodeAudioFile(*item.assetPath, &error);
                if (!playing_.audio)
                    APP_LOG("Playing %s silently: %s", item.title.value_or("an untitled item").c_str(), error.c_str());
            }
        }
        generation = ++generation_;
        // Takes the format without the samples, so that attach can run after the lock is released.
        if (playing_.audio)
            loaded.emplace(DecodedAudio{playing_.audio->rate, playing_.audio->channels, {}});
    }
    if (!loaded)
        return;
    std::weak_ptr<MusicPlayerController> weakSelf = weak_from_this();
    producer_ = output().attach(loaded->rate, loaded->channels, [weakSelf, generation](float* out, int frames) {
        if (const std::shared_ptr<MusicPlayerController> self = weakSelf.lock())
            self->pull(out, frames, generation);
    });
}

void MusicPlayerController::releaseOutput()
{
    if (producer_ && output_)
        output_->detach(*producer_);
    producer_.reset();
}

void MusicPlayerController::pull(float* out, int frames, std::uint64_t generation)
{
    std::lock_guard lock(mutex_);
    if (generation != generation_ || !playing_.audio)
        return;
    const std::vector<float>& samples = playing_.audio->samples;
    // Samples are interleaved: 512 stereo frames want 1024 samples, and with 1000 left just those
    // are copied and the end is reported.
    const std::size_t wanted = static_cast<std::size_t>(frames) * static_cast<std::size_t>(playing_.audio->channels);
    const std::size_t count = std::min(wanted, samples.size() - playing_.cursor);
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(playing_.cursor), count, out);
    playing_.cursor += count;
    if (playing_.cursor >= samples.size() && !playing_.endReported) {
        playing_.endReported = true;
        std::weak_ptr<MusicPlayerController> weakSelf = weak_from_this();
        foundation::RunLoop::postToMain([weakSelf, generation] {
            if (const std::shared_ptr<MusicPlayerController> self = weakSelf.lock())
                self->currentItemEnded(generation);
        });
    }
}

void MusicPlayerController::currentItemEnded(std::uint64_t generation)
{
    {
        // The lock must end with this block: skipToNextItem takes mutex_ again, and a std::mutex
        // is not recursive.
        std::lock_guard lock(mutex_);
        if (generation != generation_)
            return;
    }
    skipToNextItem();
}

}  // namespace media
