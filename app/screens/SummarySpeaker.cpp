/*
 * Turns a place's name, distance and address into one text, has a speech engine convert it and
 * plays the clips that come back. Each clip gets a player and an observer in the queue, and starts
 * at once if nothing is playing. When a player finishes, its entry is removed and the front of the
 * queue starts. A playing clip therefore stays queued until it ends.
 */
#include "app/screens/SummarySpeaker.h"

#include "app/dialog/Model.h"
#include "app/host/AppController.h"
#include "app/speech/TTSFactory.h"
#include "Frameworks/foundation/StringUtils.h"

#include <algorithm>

namespace quorva {

namespace {

// Without a current model the answer is no, the same as for a setting of zero.
bool speaksResults()
{
    const std::shared_ptr<Model> model = AppController::currentModel();
    return model && model->settings()->speakEntireResult() != 0;
}

}  // namespace

SummarySpeaker::~SummarySpeaker()
{
    // The engine goes first, so that it cannot deliver another clip after the queue has been
    // emptied.
    dropEngine();
    dropPlayers();
}

std::string SummarySpeaker::summaryText(const std::string& name, const std::string& distance,
                                        const std::string& address)
{
    // Replacement runs over the joined text, so it reaches all three arguments: "A&B" becomes "A
    // and B", while "A & B" ends up with double spaces.
    const std::string text = " " + name + " . Distance is " + distance + " . At " + address + " .";
    return foundation::replacingOccurrences(foundation::replacingOccurrences(text, "&", " and "), "@", " at ");
}

void SummarySpeaker::speak(const std::string& name, const std::string& distance, const std::string& address)
{
    if (!speaksResults())
        return;
    dropEngine();
    ttsEngine_ = TTSFactory::TTSEngineWithResponseHandler(this, std::nullopt);
    if (ttsEngine_)
        ttsEngine_->convertTextToSpeech(summaryText(name, distance, address));
}

void SummarySpeaker::dropEngine()
{
    if (ttsEngine_) {
        // Cleared before the cancel, so that a response arriving during cancellation has no way
        // back to this speaker.
        ttsEngine_->setDelegate(nullptr);
        ttsEngine_->cancelAllOperations();
    }
    ttsEngine_.reset();
}

void SummarySpeaker::stopPlayer()
{
    if (player_ && player_->isPlaying())
        player_->stopPlayBack();
}

void SummarySpeaker::dropPlayers()
{
    // Each observer captures this speaker, so it must not outlive it. Removing them before
    // stopPlayer also keeps a finish notification from starting the next clip.
    for (const Queued& queued : audioPlayerQueue_)
        foundation::NotificationCenter::defaultCenter().removeObserver(queued.token);
    audioPlayerQueue_.clear();
    stopPlayer();
    player_.reset();
}

void SummarySpeaker::didReceiveResponseFromTTS(const std::optional<foundation::Data>& clip)
{
    if (!clip)
        return;
    std::shared_ptr<Player> player = Player::sharedPlayerWithData(*clip, output_);
    // The raw pointer serves only to find the queue entry later. Capturing the shared pointer
    // would let the observer keep the player alive.
    const foundation::NotificationCenter::ObserverToken token = foundation::NotificationCenter::defaultCenter().addObserver(
        Player::kPlaybackDidFinishNotification, player.get(),
        [this, finished = player.get()](const foundation::Notification&) { audioDidFinishPlaying(finished); });
    audioPlayerQueue_.push_back({player, token});
    // After the last clip player_ still points to the finished player, so a null check alone would
    // not show that playback is idle.
    if (!player_ || !player_->isPlaying()) {
        player_ = player;
        player_->startPlayBack();
    }
}

void SummarySpeaker::audioDidFinishPlaying(const Player* finished)
{
    const auto done = std::find_if(audioPlayerQueue_.begin(), audioPlayerQueue_.end(),
                                   [finished](const Queued& queued) { return queued.player.get() == finished; });
    if (done != audioPlayerQueue_.end()) {
        foundation::NotificationCenter::defaultCenter().removeObserver(done->token);
        audioPlayerQueue_.erase(done);
    }
    if (!audioPlayerQueue_.empty()) {
        player_ = audioPlayerQueue_.front().player;
        player_->startPlayBack();
    }
}

}  // namespace quorva
