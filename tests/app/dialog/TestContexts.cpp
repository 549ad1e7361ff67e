/*
 * Provides contexts with simple, fixed behaviour and a delegate that writes each callback down as
 * a line of text. Both add to one list of events, so a test can check the order of calls across
 * objects by comparing strings. AskingContext asks its question through an AnswerFollowUp and ends
 * once it has an answer or a confirmation.
 */
#include "tests/app/dialog/TestContexts.h"

namespace quorva::test {

namespace {

// The quotes keep an empty text, shown as '', apart from a missing one, shown as none.
std::string orNone(const std::optional<std::string>& text)
{
    return text ? "'" + *text + "'" : "none";
}

}  // namespace

// The list is made on first use and lasts until the program ends, so a test must clear it to be
// rid of earlier events.
std::vector<std::string>& events()
{
    static std::vector<std::string> list;
    return list;
}

std::string describeInput(const foundation::Value& input)
{
    if (const std::string* text = input.string())
        return *text;
    if (input.date())
        return "a date";
    return "an object";
}

bool AnswerFollowUp::execute(const foundation::Value& input)
{
    events().push_back("AnswerFollowUp executes " + describeInput(input));
    const std::string* text = input.string();
    // Accepts a date or a text that begins with "answer"; "answer two" is kept whole. Other input
    // leaves the status as it was.
    if ((text && text->starts_with("answer")) || input.date()) {
        answer = describeInput(input);
        setStatus(1);
    }
    // Runs for accepted and refused input alike, after the status is set, and its result is what
    // the caller gets.
    return Context::execute(input);
}

void AnswerFollowUp::cancel()
{
    events().push_back("AnswerFollowUp cancelled");
}

void AskingContext::populateData(const std::string& instruction)
{
    events().push_back("AskingContext instruction '" + instruction + "'");
}

std::shared_ptr<Context> AskingContext::createNewSubContext()
{
    // Either result ends the asking; without this check the same question would be made again.
    if (answer || confirmation)
        return nullptr;
    auto followUp = std::make_shared<AnswerFollowUp>();
    // shared_from_this needs this context to be owned by a shared_ptr already.
    followUp->setParentContext(shared_from_this());
    followUp->setMessage("Which answer?");
    return followUp;
}

void AskingContext::setDataFields(const std::shared_ptr<Context>& subContext)
{
    // The cast is not checked at run time. It relies on createNewSubContext making no other type
    // than AnswerFollowUp.
    answer = static_cast<const AnswerFollowUp&>(*subContext).answer;
}

void AskingContext::receivedConfirmation(bool confirmed)
{
    confirmation = confirmed;
}

void AskingContext::cancel()
{
    events().push_back("AskingContext cancelled");
}

std::optional<std::string> AskingContext::messageString() const
{
    // A confirmation takes precedence over an answer. With neither, the text is "Done with
    // nothing".
    if (confirmation)
        return *confirmation ? "Confirmed" : "Not confirmed";
    return "Done with " + answer.value_or("nothing");
}

void RecordingDelegate::didFindMainContext(const std::shared_ptr<Context>& context)
{
    mainContext = context;
    events().push_back("main context " + context->myClass().name());
}

void RecordingDelegate::didFindContextRequiresInput(const std::shared_ptr<Context>& context, bool requiresInput)
{
    // Keeps the question itself as well, so a test can go on to use the object and not just its
    // text.
    lastFollowUp = context;
    events().push_back("follow-up " + context->myClass().name() + " asks " + orNone(context->messageString()) +
                       (requiresInput ? " and needs input" : ""));
}

void RecordingDelegate::didFinishAllContextsDisplayMessageSpeakOut(bool completed,
                                                                  const std::optional<std::string>& message,
                                                                  bool speakOut)
{
    events().push_back(std::string(completed ? "finished " : "ended unfinished ") + orNone(message) +
                       (speakOut ? " spoken" : " silent"));
}

void RecordingDelegate::didResolveInput(const std::string& input)
{
    events().push_back("resolved '" + input + "'");
}

void RecordingDelegate::hasTextReadyToBeSpokenVoiceData(const std::optional<std::string>& text,
                                                        const std::optional<foundation::Data>& voiceData)
{
    events().push_back("speak " + orNone(text) + " with " +
                       (voiceData ? std::to_string(voiceData->size()) + " bytes of audio" : "no audio"));
}

void RecordingDelegate::queryFoundOutOfContext(const foundation::Value& input)
{
    events().push_back("out of context '" + describeInput(input) + "'");
}

bool RecordingDelegate::respondsToSelector(std::string_view selector) const
{
    // Claims the out-of-context callback when the test has switched it on, and no other selector.
    return hearsOutOfContext_ && selector == "queryFoundOutOfContext:";
}

}  // namespace quorva::test
