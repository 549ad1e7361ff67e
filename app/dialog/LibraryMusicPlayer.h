#pragma once
// The media framework's music player as the app model drives it.

#include "app/dialog/IMusicPlayer.h"
#include "Frameworks/media/MusicPlayerController.h"

#include <memory>

namespace quorva {

class LibraryMusicPlayer final : public IMusicPlayer {
public:
    explicit LibraryMusicPlayer(std::shared_ptr<media::MusicPlayerController> player) : player_(std::move(player)) {}

    // Installs the system's one player as the app's iPod music player.
    static void installSystemPlayer();

    // Takes the library collections the music finder made; others are ignored.
    void setQueueWithItemCollection(const std::shared_ptr<foundation::AnyObject>& collection) override;
    std::string describeCollection(const std::shared_ptr<foundation::AnyObject>& collection) const override;
    void play() override { player_->play(); }
    void pause() override { player_->pause(); }
    void stop() override { player_->stop(); }
    bool isPlaying() const override { return player_->playbackState() == media::PlaybackState::Playing; }
    std::optional<std::string> nowPlayingItemTitle() const override;

private:
    std::shared_ptr<media::MusicPlayerController> player_;
};

}  // namespace quorva
