#pragma once
// Plays one audio clip (WAV or MP3) at the user's speech rate through the
// process's one audio output, and posts "PLAYER _PLAYBACK_DID_FINISH_NOTIFICATION"
// (with the blank), with itself as the object, when the clip has played to
// its end; a stopped clip posts nothing. A clip that does not decode gives a
// player that cannot start. Main thread only.

#include "Frameworks/foundation/Value.h"

#include <cstdint>
#include <memory>

namespace audiokit {
class Output;
}

namespace media {
class ClipPlayback;
}

namespace quorva {

class Player final : public foundation::AnyObject, public std::enable_shared_from_this<Player> {
    struct PassKey {};

public:
    static constexpr const char* kPlaybackDidFinishNotification = "PLAYER _PLAYBACK_DID_FINISH_NOTIFICATION";

    // output null: the shared output; otherwise it must outlive the player.
    static std::shared_ptr<Player> sharedPlayerWithData(foundation::Data data, audiokit::Output* output = nullptr);
    Player(PassKey, foundation::Data data, audiokit::Output* output);
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The playback rate for the current speech-rate setting: 0 → 0.8,
    // 1 → 1.2, 2 → 1.8, anything else 1.0.
    static float audioSpeechRate();
    static float rateForSetting(std::int64_t setting);

    // False when the clip cannot be played.
    bool startPlayBack();
    bool isPlaying() const;
    void stopPlayBack();
    const foundation::Data& globalData() const { return globalData_; }

private:
    void audioPlayerDidFinishPlaying();

    std::shared_ptr<media::ClipPlayback> audioPlayer_;
    foundation::Data globalData_;
};

}  // namespace quorva
