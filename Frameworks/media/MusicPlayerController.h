#pragma once
// The system's music player: a queue of library items played one after the
// other through the process's one audio output. An item whose file is
// missing or does not decode plays silently (it is "playing" until paused,
// stopped or skipped), so the dialog behaves the same with or without files.
//
// Call it from the main thread. The end of an item is noticed on the output's
// thread and handled on the main run loop, which moves on to the next item.

#include "Frameworks/media/AudioFileDecoder.h"
#include "Frameworks/media/MediaItem.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace audiokit {
class Output;
}

namespace media {

enum class PlaybackState { Stopped, Playing, Paused };

class MusicPlayerController : public std::enable_shared_from_this<MusicPlayerController> {
    struct PassKey {};

public:
    // The one player of the process, on the shared output.
    static std::shared_ptr<MusicPlayerController> iPodMusicPlayer();
    // A player on the given output (tests pump a private one); it must
    // outlive the player.
    static std::shared_ptr<MusicPlayerController> withOutput(audiokit::Output* output);
    MusicPlayerController(PassKey, audiokit::Output* output);
    ~MusicPlayerController();
    MusicPlayerController(const MusicPlayerController&) = delete;
    MusicPlayerController& operator=(const MusicPlayerController&) = delete;

    // Replaces the queue and stops what was playing; the first item is next.
    void setQueueWithItemCollection(MediaItemCollectionRef collection);
    void play();
    void pause();
    void stop();
    void skipToNextItem();

    PlaybackState playbackState() const { return state_; }
    // The item at the queue's position; none without a queue.
    std::optional<MediaItem> nowPlayingItem() const;

private:
    struct Playing {
        std::optional<DecodedAudio> audio;
        std::size_t cursor = 0;  // in samples
        bool endReported = false;
    };

    audiokit::Output& output();
    void startCurrentItem();
    void releaseOutput();
    void pull(float* out, int frames, std::uint64_t generation);
    void currentItemEnded(std::uint64_t generation);

    audiokit::Output* output_;
    MediaItemCollectionRef queue_;
    std::size_t position_ = 0;
    PlaybackState state_ = PlaybackState::Stopped;
    std::optional<std::uint64_t> producer_;

    std::mutex mutex_;  // guards playing_ and generation_ against the output thread
    Playing playing_;
    std::uint64_t generation_ = 0;
};

}  // namespace media
