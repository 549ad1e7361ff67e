/*
 * Feeds a decoded clip to the audio output by callback: play attaches a producer, and the output
 * then calls pull for samples until the cursor reaches the end. The pull that empties the clip
 * posts reachedEnd to the main loop, which stops the playback and calls the owner. The cursor is
 * shared between the two threads under the mutex, while the producer id and the ended callback
 * stay with the main thread.
 */
#include "Frameworks/media/ClipPlayback.h"

#include "External/audiokit/output/Output.h"
#include "Frameworks/foundation/RealTimeWork.h"
#include "Frameworks/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace media {

std::shared_ptr<ClipPlayback> ClipPlayback::create(DecodedAudio audio, audiokit::Output* output)
{
    return std::make_shared<ClipPlayback>(PassKey{}, std::move(audio), output);
}

ClipPlayback::ClipPlayback(PassKey, DecodedAudio audio, audiokit::Output* output)
    : audio_(std::move(audio)), output_(output)
{
}

ClipPlayback::~ClipPlayback()
{
    stop();
}

double ClipPlayback::duration() const
{
    // Samples count every channel: 88200 samples in 2 channels at 44100 are 1 second. The speed
    // given to play is left out.
    return static_cast<double>(audio_.samples.size()) / audio_.channels / audio_.rate;
}

void ClipPlayback::play(double speed, std::function<void()> ended)
{
    // A second play while playing changes nothing: its speed and its callback are dropped.
    if (producer_)
        return;
    if (!output_)
        output_ = &audiokit::Output::shared();
    ended_ = std::move(ended);
    {
        std::lock_guard lock(mutex_);
        if (cursor_ >= audio_.samples.size())
            cursor_ = 0;
    }
    // Speed is had by declaring another rate: 44100 at 1.5 plays as 66150. The floor of 1 keeps a
    // tiny speed from rounding to a rate of 0.
    const int rate = std::max(1, static_cast<int>(std::lround(audio_.rate * speed)));
    foundation::RealTimeWork::begin();
    // Weak, so that an attached producer doesn't keep the playback alive.
    std::weak_ptr<ClipPlayback> weakSelf = weak_from_this();
    producer_ = output_->attach(rate, audio_.channels, [weakSelf](float* out, int frames) {
        if (const std::shared_ptr<ClipPlayback> self = weakSelf.lock())
            self->pull(out, frames);
    });
}

void ClipPlayback::stop()
{
    // Keeps each RealTimeWork::end paired with one begin, as the destructor calls stop again.
    if (!producer_)
        return;
    if (output_)
        output_->detach(*producer_);
    producer_.reset();
    foundation::RealTimeWork::end();
}

void ClipPlayback::pull(float* out, int frames)
{
    std::lock_guard lock(mutex_);
    const std::size_t remaining = audio_.samples.size() - cursor_;
    const std::size_t count = std::min(static_cast<std::size_t>(frames) * audio_.channels, remaining);
    std::copy_n(audio_.samples.begin() + static_cast<std::ptrdiff_t>(cursor_), count, out);
    cursor_ += count;
    // True only for the pull that takes the last samples; later pulls find nothing remaining and
    // don't post the end twice.
    if (remaining > 0 && cursor_ >= audio_.samples.size()) {
        std::weak_ptr<ClipPlayback> weakSelf = weak_from_this();
        foundation::RunLoop::postToMain([weakSelf] {
            if (const std::shared_ptr<ClipPlayback> self = weakSelf.lock())
                self->reachedEnd();
        });
    }
}

void ClipPlayback::reachedEnd()
{
    // A stop (or a new play) after the last frame went out cancels the end.
    {
        std::lock_guard lock(mutex_);
        if (!producer_ || cursor_ < audio_.samples.size())
            return;
    }
    stop();
    // Moved out after stop, so the callback may call play again and set a new one.
    if (std::function<void()> ended = std::move(ended_))
        ended();
}

}  // namespace media
