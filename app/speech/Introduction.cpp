/*
 * Takes one sentence from text to spoken audio with an animation. startTTS asks an engine for
 * speech, didReceiveResponseFromTTS gathers clips until the expected number is in, and the
 * delegate is told; it then has to call playIntroduction, which starts the sound and the overlay.
 * The player's end notification stops both and reports to the delegate, which may release this
 * object in that call.
 */
#include "app/speech/Introduction.h"

#include "Frameworks/foundation/Log.h"
#include "Frameworks/media/AudioClipJoiner.h"
#include "app/dialog/Constants.h"
#include "app/host/AppController.h"
#include "app/speech/Player.h"
#include "app/speech/RobotAnimation.h"
#include "app/speech/TTSFactory.h"

namespace quorva {

namespace {

// A random entry of the named animation group; nameless when the group is
// missing or empty.
std::shared_ptr<RobotAnimation> randomAnimationFrom(const std::optional<std::string>& group)
{
    auto animation = std::make_shared<RobotAnimation>();
    const std::optional<foundation::Dictionary> animations =
        group ? Constants::getPlistWithName(*group) : std::nullopt;
    if (animations && !animations->empty()) {
        // The remainder keeps the index below the size, and the empty check above rules out a
        // division by zero: with 3 entries, a random 7 picks index 1.
        const auto picked = animations->begin() + static_cast<std::ptrdiff_t>(Constants::randomNumber() % animations->size());
        animation->setAnimationName(picked->first);
    }
    return animation;
}

}  // namespace

Introduction::~Introduction()
{
    stopObservingPlayer();
}

void Introduction::startTTS()
{
    if (!introductionString_)
        return;
    createTTSEngine(std::nullopt);
    noOfVoiceData_ = introTTSEngine_ ? introTTSEngine_->convertTextToSpeech(*introductionString_) : 0;
}

void Introduction::createTTSEngine(std::optional<std::string> language)
{
    introTTSEngine_ = TTSFactory::TTSEngineWithResponseHandler(this, std::move(language));
    introVoiceMutableArray_.clear();
}

void Introduction::didReceiveResponseFromTTS(const std::optional<foundation::Data>& clip)
{
    // The delegate may drop its last reference to this sentence during the callback, so one is
    // held until the method returns.
    const std::shared_ptr<Introduction> keepAlive = shared_from_this();
    if (!clip) {
        // The engine fetches nothing more for this sentence: it ends here
        // and the series moves on, rather than waiting for ever.
        APP_LOG("No speech for \"%s\"", introductionString_.value_or("").c_str());
        if (delegate_)
            delegate_->finishedPlayer(*this);
        return;
    }
    introVoiceMutableArray_.push_back(*clip);
    // With 3 clips expected, the first two return here and the third goes on to the join, which
    // takes them in order of arrival.
    if (static_cast<int>(introVoiceMutableArray_.size()) != noOfVoiceData_)
        return;
    introVoiceMutableData_ = media::joinAudioClips(introVoiceMutableArray_);
    if (delegate_)
        delegate_->finishedTTS(*this);
}

void Introduction::playIntroduction()
{
    createAudioPlayerWithData(introVoiceMutableData_);
    // An observer left from an earlier playback is removed first, or its token would be
    // overwritten and it could no longer be removed. The new one is tied to introPlayer_, so the
    // player has to be set before it.
    stopObservingPlayer();
    std::weak_ptr<Introduction> weakSelf = weak_from_this();
    playerObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        Player::kPlaybackDidFinishNotification, introPlayer_.get(), [weakSelf](const foundation::Notification& note) {
            if (const std::shared_ptr<Introduction> self = weakSelf.lock())
                self->audioDidFinishPlaying(note);
        });
    introPlayer_->startPlayBack();

    introAnimation_ = randomAnimationFrom(animationPlistNameString_);
    const std::shared_ptr<OverlayView> overlay = AppController::shared().overlayView();
    overlay->setAnimation(introAnimation_);
    overlay->startAnimation();
}

void Introduction::createAudioPlayerWithData(const foundation::Data& data)
{
    introPlayer_ = Player::sharedPlayerWithData(data);
}

void Introduction::audioDidFinishPlaying(const foundation::Notification& /*notification*/)
{
    const std::shared_ptr<Introduction> keepAlive = shared_from_this();
    stopObservingPlayer();
    stopIntroduction();
    if (delegate_)
        delegate_->finishedPlayer(*this);
}

void Introduction::stopIntroduction()
{
    AppController::shared().overlayView()->stopAnimation();
    stopObservingPlayer();
    if (introPlayer_)
        introPlayer_->stopPlayBack();
}

void Introduction::stopObservingPlayer()
{
    if (playerObserver_)
        foundation::NotificationCenter::defaultCenter().removeObserver(playerObserver_);
    // A cleared token makes a repeated call do nothing; one finished sentence comes through here
    // more than once.
    playerObserver_ = {};
}

}  // namespace quorva
