// The conversation screen's side of the dialog: the replies of the dialog
// handler shown in the rows, and the answers spoken piece by piece through a
// queue of players while the character talks.

#include "app/screens/PondraWolframViewController.h"

#include "app/answers/Question.h"
#include "app/answers/QuestionInterpreter.h"
#include "app/dialog/Constants.h"
#include "app/dialog/Context.h"
#include "app/dialog/QueryContext.h"
#include "app/dialog/Model.h"
#include "app/dialog/StringComparison.h"
#include "app/screens/DisplayObject.h"
#include "app/screens/PondraWolframViewControllerDelegate.h"
#include "app/speech/Player.h"
#include "app/speech/TTSFactory.h"
#include "Frameworks/foundation/Log.h"

#include <algorithm>

namespace quorva {

void PondraWolframViewController::didFindMainContext(const std::shared_ptr<Context>& context)
{
    // The tablet says it is searching unless the question is for the chat.
    if (padScreen_) {
        if (const auto* query = dynamic_cast<const QueryContext*>(context.get())) {
            const auto* question = dynamic_cast<const Question*>(query->question().get());
            if (!question || question->questionType() != QuestionInterpreter::chatQuestion)
                playSoundForSearching();
        }
    }
    const std::shared_ptr<DisplayObject> row = currentRow();
    if (row) {
        row->setContext(context);
        if (!context->shouldWaitForAnswer())
            row->refreshDisplayCell();
    }
    APP_LOG(" didFindMainContext reloadData ");
    tView_->reloadData();
    scrollDisplayToIndex(lastSection());
}

void PondraWolframViewController::didFindContextRequiresInput(const std::shared_ptr<Context>& context, bool)
{
    pretendFree();
    const std::string message = context->messageString().value_or(std::string());
    speakTextInLanguage(context->messageString(), std::nullopt);
    if (padScreen_) {
        if (delegate_)
            delegate_->displayOnStatusLabelString(message);
        APP_LOG("Message string of subcontext :; %s", message.c_str());
    } else {
        APP_LOG("Message string of subcontext :; %s", message.c_str());
        PLAIN_LOG("Message string of subcontext :; %s", message.c_str());
        if (delegate_)
            delegate_->displayOnStatusLabelString(message);
    }
    setQuorvaDisplayState(1);
    if (const std::shared_ptr<DisplayObject> row = currentRow()) {
        row->outputFromSubContext(message);
        if (!context->shouldWaitForAnswer())
            row->refreshDisplayCell();
    }
    scrollDisplayToIndex(lastSection());
}

void PondraWolframViewController::didFinishAllContextsDisplayMessageSpeakOut(bool,
                                                                            const std::optional<std::string>& message,
                                                                            bool speakOut)
{
    const std::shared_ptr<DisplayObject> row = currentRow();
    const std::shared_ptr<Context> context = row ? row->context() : nullptr;
    if (message) {
        if (speakOut)
            speakTextInLanguage(message, context ? context->spokenLanguage() : std::nullopt);
        else if (delegate_)
            delegate_->displayOnStatusLabelString(kIdlePrompt);
        if (row)
            row->outputFromSubContext(*message);
    }
    setQuorvaDisplayState(0);
    if (!context || !context->shouldWaitForAnswer())
        pretendFree();
    if (const std::shared_ptr<DisplayObject> last = rowAt(lastSection()))
        last->refreshDisplayCell();
    else
        pretendFree();
}

void PondraWolframViewController::didResolveInput(const std::string& input)
{
    if (const std::shared_ptr<DisplayObject> row = currentRow())
        row->setInputText(input);
}

void PondraWolframViewController::hasTextReadyToBeSpokenVoiceData(const std::optional<std::string>& text,
                                                                   const std::optional<foundation::Data>& voiceData)
{
    if (!speechIsOn())
        return;
    if (text) {
        speakTextInLanguage(text, std::nullopt);
        return;
    }
    if (!voiceData)
        return;
    // Ready-made audio is a spoken text of one piece, with a queue of its own.
    ttsEngine_ = nullptr;
    dropQueuedPieces();
    setNumberOfTextsToBeSpokenOut(1);
    playVoice(voiceData);
}

void PondraWolframViewController::queryFoundOutOfContext(const foundation::Value& input)
{
    auto& rows = model_->displayObjects();
    if (!rows.empty())
        rows.pop_back();
    model_->setCurrentDisplayObject(rows.empty() ? nullptr : rows.back());
    setQuorvaDisplayState(0);
    createNewDisplayObject(nullptr);
    currentRow()->setInputText(addQuotes(input.stringOr()));
}

bool PondraWolframViewController::respondsToSelector(std::string_view selector) const
{
    return selector == "queryFoundOutOfContext:";
}

bool PondraWolframViewController::speechIsOn() const
{
    return model_ && model_->settings()->speakEntireResult() != 0;
}

void PondraWolframViewController::speakTextInLanguage(const std::optional<std::string>& text,
                                                      const std::optional<std::string>& language)
{
    if (!speechIsOn() || !text)
        return;
    createTTSEngine(language);
    setNumberOfTextsToBeSpokenOut(ttsEngine_ ? ttsEngine_->convertTextToSpeech(*text) : 0);
}

void PondraWolframViewController::createTTSEngine(const std::optional<std::string>& language)
{
    setNumberOfTextsToBeSpokenOut(0);
    ttsEngine_ = TTSFactory::TTSEngineWithResponseHandler(this, language);
    dropQueuedPieces();
}

void PondraWolframViewController::didReceiveResponseFromTTS(const std::optional<foundation::Data>& clip)
{
    if (clip) {
        playVoice(clip);
        return;
    }
    // After a missing clip the engine sends nothing more: the pieces still
    // announced will never come, so speech ends with what has played.
    setNumberOfTextsToBeSpokenOut(0);
    if (audioPlayerQueue_.empty() && !(player_ && player_->isPlaying()))
        endOfSpeech();
}

void PondraWolframViewController::playVoice(const std::optional<foundation::Data>& data)
{
    if (!data)
        return;
    const std::shared_ptr<Player> piece = Player::sharedPlayerWithData(*data);
    audioPlayerQueue_.push_back(piece);
    const Player* observed = piece.get();
    // The piece that ends may no longer be queued: new speech empties the
    // queue while it plays, and its own pieces wait for it to end.
    playerObservers_[observed] = foundation::NotificationCenter::defaultCenter().addObserver(
        Player::kPlaybackDidFinishNotification, observed,
        [this, observed](const foundation::Notification&) { audioDidFinishPlaying(*observed); });
    if (player_ && player_->isPlaying())
        return;
    // The tablet speaks only once the row's content has loaded.
    if (!speechIsOn() || (padScreen_ && !finishedLoadingCell_))
        return;
    startQueuedPiece();
}

// The head of the queue starts; one fewer piece is still to come.
void PondraWolframViewController::startQueuedPiece()
{
    player_ = audioPlayerQueue_.front();
    setNumberOfTextsToBeSpokenOut(std::max(0, numberOfTextsToBeSpokenOut() - 1));
    const bool started = player_->startPlayBack();
    if (!delegate_)
        return;
    if (started) {
        const std::shared_ptr<DisplayObject> last = rowAt(lastSection());
        delegate_->startMainAnimationOfContext(true, last ? last->context() : nullptr);
    } else {
        delegate_->stopSpeech();
    }
}

void PondraWolframViewController::audioDidFinishPlaying(const Player& finished)
{
    forgetPlayer(finished);
    std::erase_if(audioPlayerQueue_, [&finished](const auto& queued) { return queued.get() == &finished; });
    if (!audioPlayerQueue_.empty()) {
        startQueuedPiece();
        return;
    }
    if (numberOfTextsToBeSpokenOut() <= 0)
        endOfSpeech();
}

// Everything announced has played: the status label goes back, the character
// stops talking and recording may start again.
void PondraWolframViewController::endOfSpeech()
{
    if (delegate_) {
        const bool busy = !padScreen_ && !activityIndicator_->isHidden();
        delegate_->displayOnStatusLabelString(busy ? kProcessingPrompt : kIdlePrompt);
        delegate_->stopSpeech();
    }
    startAutomaticRecording();
}

void PondraWolframViewController::playSoundForSearching()
{
    if (!speechIsOn())
        return;
    createTTSEngine(std::nullopt);
    const std::optional<std::string> phrase = Constants::searchingSound();
    setNumberOfTextsToBeSpokenOut(ttsEngine_ && phrase ? ttsEngine_->convertTextToSpeech(*phrase) : 0);
}

void PondraWolframViewController::forgetPlayer(const Player& player)
{
    const auto observer = playerObservers_.find(&player);
    if (observer == playerObservers_.end())
        return;
    foundation::NotificationCenter::defaultCenter().removeObserver(observer->second);
    playerObservers_.erase(observer);
}

// The piece still playing is heard to its end, and the next speech waits
// for it; the pieces that never started are forgotten.
void PondraWolframViewController::dropQueuedPieces()
{
    for (const auto& queued : audioPlayerQueue_)
        if (queued != player_)
            forgetPlayer(*queued);
    audioPlayerQueue_.clear();
}

void PondraWolframViewController::stopAudioPlayback()
{
    if (delegate_)
        delegate_->forceStoppedAudioPlayback();
    ttsEngine_ = nullptr;
    if (player_) {
        player_->stopPlayBack();
        forgetPlayer(*player_);
        player_ = nullptr;
    }
    dropQueuedPieces();
    setNumberOfTextsToBeSpokenOut(0);
}

}  // namespace quorva
