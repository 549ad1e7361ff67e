// The overlay's answers to the conversation screen: page moves, status texts
// and animation states.

#include "app/answers/Answer.h"
#include "app/dialog/IQuestion.h"
#include "app/dialog/PlacesContext.h"
#include "app/dialog/QueryContext.h"
#include "app/dialog/TranslatorContext.h"
#include "app/screens/ContextDisplayCell.h"
#include "app/screens/DisplayObject.h"
#include "app/screens/ModalViewController.h"
#include "app/screens/PondraWolframViewController.h"
#include "app/screens/SelectionListViewController.h"
#include "app/screens/UserActionOverlayViewController.h"
#include "app/speech/AnimationProvider.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/ui/ActionSheet.h"
#include "Frameworks/ui/TextField.h"
#include "Frameworks/ui/TextView.h"

namespace quorva {
namespace {

// Ends typing in any field of the view (endEditing:).
void endEditing(ui::View& view)
{
    ui::View* responder = ui::Application::shared().firstResponder();
    // Typing outside this view goes on undisturbed, and so does a responder inside it that is
    // neither a text view nor a text field.
    if (!responder || !responder->isDescendantOfView(&view))
        return;
    if (auto* text = dynamic_cast<ui::TextView*>(responder))
        text->resignFirstResponder();
    else if (auto* field = dynamic_cast<ui::TextField*>(responder))
        field->resignFirstResponder();
}

// The text a finished query shows: the question as the service understood
// it, else the answer; nothing when the answer has neither.
std::optional<std::string> queryStatusText(const std::shared_ptr<IAnswer>& answer)
{
    if (!answer)
        return std::nullopt;
    // An Answer without an interpretation, or another kind of IAnswer, falls through to the answer
    // text below.
    if (const auto record = std::dynamic_pointer_cast<Answer>(answer); record && record->inputInterpretation())
        return record->inputInterpretation();
    return answer->answerString();
}

}  // namespace

void UserActionOverlayViewController::didStartRecording()
{
    // Timers are stopped before the state changes, so that none from the earlier state runs on
    // into the recording.
    states_.stopAllTimers();
    APP_LOG("Going to start animation");
    states_.setAnimationState(AnimationProvider::recordingState);
}

void UserActionOverlayViewController::didStopRecording()
{
    states_.setAnimationState(AnimationProvider::thinkingState);
}

void UserActionOverlayViewController::didConvertVoiceToText(const std::string& text)
{
    PLAIN_LOG("\nText Received:%s\n", text.c_str());
    setStatusText("\"" + text + "\"");
    // The match is exact, so "Set reminder" or a trailing space does not count. Either phrase
    // moves one page back after the text has been shown.
    if (text == "set reminder" || text == "remind me")
        previousButtonClicked();
}

// The context is not needed: the answer's animation comes from the current row.
void UserActionOverlayViewController::startMainAnimationOfContext(bool start, const std::shared_ptr<Context>&)
{
    states_.stopAllTimers();
    // Starting leaves the status text alone, while stopping puts the prompt back along with the
    // idle animation.
    if (start) {
        states_.setAnimationState(AnimationProvider::answerState);
        return;
    }
    states_.setAnimationState(AnimationProvider::idleState);
    setStatusText(kPrompt);
}

void UserActionOverlayViewController::stopSpeech()
{
    states_.stopAllTimers();
    // The timers stop in either case, but the idle state is set only when there is a status text.
    if (statusText_)
        states_.setAnimationState(AnimationProvider::idleState);
}

void UserActionOverlayViewController::forceStoppedAudioPlayback()
{
    // Playback may be stopped while another state is showing, such as recording. That state and
    // its text are then kept, and only an answer animation gives way to idle.
    if (states_.animationState() != AnimationProvider::answerState)
        return;
    setStatusText(kPrompt);
    states_.setAnimationState(AnimationProvider::idleState);
}

void UserActionOverlayViewController::makeAnimationIdle()
{
    // Set before the state, so that the strict flag already holds when idle is applied.
    states_.setStrictlyShowIdle(true);
    states_.setAnimationState(AnimationProvider::idleState);
}

void UserActionOverlayViewController::swipedLeft()
{
    // Typing ends before the page moves, so the field being left does not stay first responder.
    endEditing(*view());
    nextButtonClicked();
}

// Shows the text that fits the row's context, then moves one page back if the row offers a
// selection list or nearby places. A query without an answer clears the text. A translation
// without output, or another kind of context, leaves it as it was.
void UserActionOverlayViewController::didFinishLoadingDisplayObject(DisplayObject& row)
{
    const std::shared_ptr<Context> context = row.context();
    bool nearbyPlaces = false;
    if (const auto query = std::dynamic_pointer_cast<QueryContext>(context)) {
        const std::shared_ptr<IAnswer> answer = query->question() ? query->question()->answer() : nullptr;
        setStatusText(queryStatusText(answer));
        // Compared with the whole answer text, so an answer that merely contains the constant does
        // not count.
        nearbyPlaces = answer && answer->answerString() == kNearbyPlacesAnswer;
    } else if (const auto translation = std::dynamic_pointer_cast<TranslatorContext>(context);
               translation && translation->OutputStr()) {
        setStatusText(translation->OutputStr());
    }
    statusLabelButton_->setUserInteractionEnabled(true);

    // The row may have no cell, or the cell no controller. The cast of a null pointer gives null,
    // so choosing is then false.
    const auto hosted = row.displayCell() ? row.displayCell()->contextDisplayViewController() : nullptr;
    const bool choosing = std::dynamic_pointer_cast<SelectionListViewController>(hosted) != nullptr;
    // The flag nearbyPlaces is set only in the query branch, so this needs a context that is both
    // a QueryContext and a PlacesContext.
    const bool placeList = nearbyPlaces && std::dynamic_pointer_cast<PlacesContext>(context);
    if (choosing || placeList)
        previousButtonClicked();
}

void UserActionOverlayViewController::presentModalWithController(const std::shared_ptr<ui::ViewController>& controller)
{
    presentMyModalViewControllerAnimated(*this, controller, true);
    ui::Application::shared().setStatusBarHidden(true);
}

void UserActionOverlayViewController::dissmissSettings(bool)
{
    // The argument is ignored: the dismissal is animated whichever value is passed.
    dismissMyModalViewControllerAnimated(*this, true);
}

// The name is not needed: the conversation page asked for the sheet and
// hears the clicked button itself.
void UserActionOverlayViewController::showActionSheetForWithNameArrayWithTitle(
    const std::string&, const std::vector<std::string>& choices, const std::string& title)
{
    auto sheet = std::make_shared<ui::ActionSheet>(title, myWolframAlphaViewController().get(), "", "");
    sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackOpaque);
    for (const std::string& choice : choices)
        sheet->addButtonWithTitle(choice);
    // Added after the choices so that it does not shift their positions. The index that
    // addButtonWithTitle returns marks it as the cancel button.
    sheet->setCancelButtonIndex(sheet->addButtonWithTitle("Cancel"));
    sheet->showInView(*view());
}

void UserActionOverlayViewController::dissmissActionSheetAnimationIndex(void* sheet, bool animated, int index)
{
    // The cast is unchecked, so the caller must pass a ui::ActionSheet that still exists. Null
    // does nothing. Note that the sheet's own method takes the index before the animated flag.
    if (sheet)
        static_cast<ui::ActionSheet*>(sheet)->dismissWithClickedButtonIndex(index, animated);
}

}  // namespace quorva
