#pragma once
// Plays one decoded clip through the process's one audio output at a speed
// factor (a faster clip also sounds higher), and tells its owner on the main
// run loop when the clip has played to its end. Stopping is silent. Main
// thread only.

#include "Frameworks/media/AudioFileDecoder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace audiokit {
class Output;
}

namespace media {

class ClipPlayback : public std::enable_shared_from_this<ClipPlayback> {
    struct PassKey {};

public:
    // output null: the shared output; otherwise it must outlive the playback.
    static std::shared_ptr<ClipPlayback> create(DecodedAudio audio, audiokit::Output* output = nullptr);
    ClipPlayback(PassKey, DecodedAudio audio, audiokit::Output* output);
    ~ClipPlayback();
    ClipPlayback(const ClipPlayback&) = delete;
    ClipPlayback& operator=(const ClipPlayback&) = delete;

    // From the start, or on from where stop() left it; ended runs once the
    // last frame has been handed to the output.
    void play(double speed, std::function<void()> ended);
    void stop();
    bool isPlaying() const { return producer_.has_value(); }
    double duration() const;

private:
    void pull(float* out, int frames);
    void reachedEnd();

    const DecodedAudio audio_;
    audiokit::Output* output_;
    std::optional<std::uint64_t> producer_;
    std::function<void()> ended_;
    std::mutex mutex_;  // guards cursor_ against the output's thread
    std::size_t cursor_ = 0;
};

}  // namespace media
