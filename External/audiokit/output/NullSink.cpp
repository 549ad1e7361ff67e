/*
 * Stands in for a sound card by copying each written block into a ring and, when paced, sleeping
 * until playback would have caught up. The ring, head_ and written_ are shared between the writing
 * thread and readers of recent() or framesWritten(), so mutex_ guards them.
 */
#include "External/audiokit/output/NullSink.h"

#include <algorithm>
#include <thread>

namespace audiokit {

NullSink::NullSink(int rate, int channels, bool paced)
    : rate_(rate), channels_(channels), paced_(paced),
      ring_(static_cast<std::size_t>(kKeptSeconds) * rate * channels) {}

bool NullSink::write(const float* interleaved, int frames) {
    std::uint64_t due;
    {
        std::lock_guard lock(mutex_);
        const std::size_t capacity = ring_.size() / channels_;
        for (int f = 0; f < frames; ++f) {
            std::copy_n(interleaved + static_cast<std::size_t>(f) * channels_, channels_,
                        ring_.begin() + static_cast<std::ptrdiff_t>(head_ * channels_));
            head_ = (head_ + 1) % capacity;
        }
        // The clock starts at the first write rather than at construction, so idle time beforehand
        // doesn't count as played.
        if (written_ == 0) start_ = std::chrono::steady_clock::now();
        written_ += static_cast<std::uint64_t>(frames);
        // Copied under the lock so that the sleep below can run without it and readers aren't held
        // up.
        due = written_;
    }
    if (paced_) {
        // Sleep until the frames before this block would have finished
        // playing, so the caller keeps one block ahead like a sound card's buffer.
        const auto playedUpTo = due - static_cast<std::uint64_t>(frames);
        // At 44100 Hz the first block of 512 returns at once and the second waits until 11609
        // microseconds after the start.
        std::this_thread::sleep_until(start_ + std::chrono::microseconds(playedUpTo * 1000000 / rate_));
    }
    return true;
}

std::vector<float> NullSink::recent(std::size_t frames) const {
    std::lock_guard lock(mutex_);
    const std::size_t capacity = ring_.size() / channels_;
    // Until the ring has filled once, the slots not yet written are left out.
    const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(written_, capacity));
    frames = std::min(frames, kept);
    std::vector<float> out(frames * channels_);
    const std::size_t first = (head_ + capacity - frames) % capacity;
    for (std::size_t f = 0; f < frames; ++f) {
        const std::size_t slot = (first + f) % capacity;
        std::copy_n(ring_.begin() + static_cast<std::ptrdiff_t>(slot * channels_), channels_,
                    out.begin() + static_cast<std::ptrdiff_t>(f * channels_));
    }
    return out;
}

std::uint64_t NullSink::framesWritten() const {
    std::lock_guard lock(mutex_);
    return written_;
}

}  // namespace audiokit
