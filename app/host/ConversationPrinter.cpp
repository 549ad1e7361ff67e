/*
 * Prints a conversation as the handler reports it. converse passes the words on, and the delegate
 * callbacks write their lines through show, which sets shownSinceInput_; from that flag converse
 * learns whether the words led to anything. mainContext_ is kept from the callback that finds a
 * request to the one that finishes it, which needs it for the result records and the closing
 * animation.
 */
#include "app/host/ConversationPrinter.h"

#include "app/dialog/Context.h"
#include "app/dialog/ContextHandler.h"
#include "app/host/ChoiceList.h"
#include "app/speech/ContextAnimation.h"
#include "app/screens/ResultRecords.h"
#include "app/speech/AnimationProvider.h"
#include "app/speech/RobotAnimation.h"

namespace quorva {

void ConversationPrinter::converse(ContextHandler& handler, const std::string& utterance, const char* speaker)
{
    show(speaker, utterance);
    // Must follow the line above, because show sets the flag itself; the other way round, "No
    // action" would never appear.
    shownSinceInput_ = false;
    handler.provideInput(utterance);
    const std::shared_ptr<Context> top = handler.contextStack()->topElement();
    // A lone context still waiting for its answer is reported as waiting, whatever was printed
    // before. The count is tested first, so top is not touched when the stack is empty.
    if (handler.contextStack()->count() == 1 && top->shouldWaitForAnswer()) {
        show("Waiting", "the answer to \"" + top->message().value_or(utterance) + "\"");
        showCharacter(AnimationProvider::provideAnimationForAnimationState(AnimationProvider::thinkingState));
    } else if (!shownSinceInput_) {
        show("No action", "nothing fits these words");
    }
    // Flushed so that the lines appear before the next input is read, even when the stream is
    // buffered.
    std::fflush(out_);
}

void ConversationPrinter::showIdleCharacter()
{
    showCharacter(AnimationProvider::provideAnimationForAnimationState(AnimationProvider::idleState));
    std::fflush(out_);
}

void ConversationPrinter::didFindMainContext(const std::shared_ptr<Context>& context)
{
    mainContext_ = context;
    show("Context", context->myClass().name());
}

void ConversationPrinter::didFindContextRequiresInput(const std::shared_ptr<Context>& context, bool requiresInput)
{
    (void)requiresInput;
    show("Follow-up", context->myClass().name());
    show("Quorva asks", context->messageString().value_or(std::string()));
    // Choices are numbered from 1, so choices[0] prints as "1."; a follow-up that offers none adds
    // no lines.
    const std::vector<std::string> choices = offeredChoices(*context);
    for (std::size_t i = 0; i < choices.size(); ++i)
        std::fprintf(out_, "  %zu. %s\n", i + 1, choices[i].c_str());
    showCharacter(animationOfContext(*context));
}

void ConversationPrinter::didFinishAllContextsDisplayMessageSpeakOut(bool completed,
                                                                    const std::optional<std::string>& message,
                                                                    bool speakOut)
{
    show(completed ? "Finished" : "Cancelled", message.value_or("(no message)"));
    if (completed && mainContext_)
        showResultRecords(*mainContext_);
    // The message is printed in any case, but spoken only if the handler asks for it, there is a
    // text and a speaker is set.
    if (speakOut && message && speaker_)
        speaker_(*message);
    // A cancelled request has nothing to act out: the character goes back to waiting.
    if (completed && mainContext_)
        showCharacter(animationOfContext(*mainContext_));
    else
        showCharacter(AnimationProvider::provideAnimationForAnimationState(AnimationProvider::idleState));
    // Cleared last, since the records and the animation above both read it. Clearing it keeps a
    // later finish from showing this request's results again.
    mainContext_.reset();
}

void ConversationPrinter::didResolveInput(const std::string& input)
{
    show("You mean", input);
}

void ConversationPrinter::hasTextReadyToBeSpokenVoiceData(const std::optional<std::string>& text,
                                                          const std::optional<foundation::Data>& voiceData)
{
    // Text wins when both are given; audio alone is reported by its size and not played.
    if (text) {
        show("Answer", *text);
        if (speaker_)
            speaker_(*text);
    } else if (voiceData)
        show("Answer", "(recorded audio, " + std::to_string(voiceData->size()) + " bytes)");
    else
        show("Answer", "(none)");
}

void ConversationPrinter::queryFoundOutOfContext(const foundation::Value& input)
{
    show("New request", input.stringOr("(not words)"));
}

bool ConversationPrinter::respondsToSelector(std::string_view selector) const
{
    // Only this callback is announced by name; the string must match in full, colon included.
    return selector == "queryFoundOutOfContext:";
}

void ConversationPrinter::showResultRecords(const Context& context)
{
    for (const foundation::Value& place : ResultRecords::placesOfContext(context)) {
        const foundation::Dictionary record = ResultRecords::placeRecord(place);
        std::fprintf(out_, "  Place: %s, %s (%s)\n", record.get("name").stringOr().c_str(),
                     record.get("distance").stringOr().c_str(), record.get("address").stringOr().c_str());
    }
    for (const foundation::Value& movie : ResultRecords::moviesOfContext(context)) {
        // An entry that is not a dictionary is skipped, and the remaining movies are still listed.
        const foundation::Dictionary* record = movie.dictionary();
        if (!record)
            continue;
        std::fprintf(out_, "  Movie: %s (%s)\n", record->get("title").stringOr().c_str(),
                     record->get("genre").stringOr().c_str());
    }
}

// A missing animation and one without a name print alike. This bypasses show, so a character line
// alone does not count as a reaction to the input.
void ConversationPrinter::showCharacter(const std::shared_ptr<RobotAnimation>& animation)
{
    const std::optional<std::string> name = animation ? animation->animationName() : std::nullopt;
    std::fprintf(out_, "Character: %s\n", name.value_or("(no animation)").c_str());
}

void ConversationPrinter::show(const char* label, const std::string& text)
{
    std::fprintf(out_, "%s: %s\n", label, text.c_str());
    shownSinceInput_ = true;
}

}  // namespace quorva
