/*
 * Decodes a clip when the player is built and plays it on request, telling observers when it has
 * run to its end. A failed decode is logged and leaves audioPlayer_ null, which the playback
 * methods check first. The player has to be owned by a shared_ptr, because its callbacks rely on
 * weak_from_this and shared_from_this.
 */
#include "app/speech/Player.h"

#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/media/ClipPlayback.h"
#include "app/dialog/Model.h"
#include "app/host/AppController.h"

namespace quorva {

std::shared_ptr<Player> Player::sharedPlayerWithData(foundation::Data data, audiokit::Output* output)
{
    return std::make_shared<Player>(PassKey{}, std::move(data), output);
}

Player::Player(PassKey, foundation::Data data, audiokit::Output* output) : globalData_(std::move(data))
{
    std::string error;
    // The parameter has already been moved from, so the decoder reads the member.
    if (std::optional<media::DecodedAudio> audio = media::decodeAudioData(globalData_, &error))
        audioPlayer_ = media::ClipPlayback::create(std::move(*audio), output);
    else
        APP_LOG("%s", error.c_str());
}

Player::~Player() = default;

float Player::rateForSetting(std::int64_t setting)
{
    switch (setting) {
    case 0:
        return 0.8f;
    case 1:
        return 1.2f;
    case 2:
        return 1.8f;
    default:
        return 1.0f;
    }
}

float Player::audioSpeechRate()
{
    const std::shared_ptr<Model> model = AppController::currentModel();
    // Without a current model the setting counts as 1, which plays at 1.2.
    return rateForSetting(model ? model->settings()->speechRate() : 1);
}

bool Player::startPlayBack()
{
    if (!audioPlayer_)
        return false;
    // The callback is handed to an object this player owns, so a strong reference could form a
    // cycle. The rate is read once here; a setting changed during the clip applies from the next
    // start.
    std::weak_ptr<Player> weakSelf = weak_from_this();
    audioPlayer_->play(audioSpeechRate(), [weakSelf] {
        if (const std::shared_ptr<Player> self = weakSelf.lock())
            self->audioPlayerDidFinishPlaying();
    });
    return true;
}

bool Player::isPlaying() const
{
    return audioPlayer_ && audioPlayer_->isPlaying();
}

void Player::stopPlayBack()
{
    if (audioPlayer_)
        audioPlayer_->stop();
}

void Player::audioPlayerDidFinishPlaying()
{
    // Observers may drop their last reference to this player.
    const std::shared_ptr<Player> keepAlive = shared_from_this();
    stopPlayBack();
    foundation::NotificationCenter::defaultCenter().post(kPlaybackDidFinishNotification, this);
}

}  // namespace quorva
