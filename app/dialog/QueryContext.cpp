/*
 * Runs a request that a question object answers. initWithInstruction() obtains the question from
 * the installed maker and ties it to this context, and execute() starts it. Results come back
 * through didFindAnswerFromAPI() or questionDidFinishExecution(), and both end the request at the
 * handler. Without a maker there is no question, and the methods then skip that step.
 */
#include "app/dialog/QueryContext.h"

#include "app/dialog/ConfirmationContext.h"
#include "app/dialog/Constants.h"
#include "app/dialog/ContextHandler.h"
#include "Frameworks/foundation/Log.h"

namespace quorva {

namespace {

QueryContext::QuestionMaker& installedQuestionMaker()
{
    // A static inside the function is built on first use, so a maker can be installed during
    // program start regardless of initialisation order.
    static QueryContext::QuestionMaker maker;
    return maker;
}

}  // namespace

QueryContext::~QueryContext()
{
    APP_LOG("Query Context dealloc");
    // Calls the helper instead of the virtual cancel(), which would not reach an override from a
    // destructor.
    cancelQuery();
}

void QueryContext::setQuestionMaker(QuestionMaker maker)
{
    installedQuestionMaker() = std::move(maker);
}

void QueryContext::initWithInstruction(const std::string& instruction)
{
    setDefaults();
    trackInit(instruction);
    if (const QuestionMaker& maker = installedQuestionMaker())
        question_ = maker(this);
    if (question_) {
        question_->setQuestionString(instruction);
        // Needs a shared owner, so this cannot run from a constructor.
        question_->setContext(std::static_pointer_cast<QueryContext>(shared_from_this()));
    }
    setMessage(instruction);
}

bool QueryContext::execute(const foundation::Value& input)
{
    trackExecuteStart(input);
    if (question_)
        question_->findSolution();
    // True even without a question; it says nothing about an answer.
    return true;
}

void QueryContext::didFindAnswerFromAPI(const std::optional<std::string>& answer, int api)
{
    std::optional<std::string> text = answer;
    std::optional<foundation::Data> voiceData;
    if (const std::shared_ptr<IAnswer> record = question_ ? question_->answer() : nullptr) {
        // Recorded for later readers: PlacesContext picks its screen by this number.
        record->setSourceAPI(api);
        // For a fake answer the text is dropped and its string is used to look up voice data
        // instead, so the handler gets a recording rather than words to speak.
        if (record->answerIsFake()) {
            text.reset();
            if (const std::optional<std::string> recording = record->answerString())
                voiceData = Constants::voiceDataForText(*recording);
        }
    }
    if (const std::shared_ptr<ContextHandler> handler = contextHandler())
        handler->textReadyToBeSpokenVoiceData(text, voiceData);
    endRequest();
}

void QueryContext::questionDidFinishExecution()
{
    // Status 1 marks the request as finished; Model::addDisplayObject() accepts no other. It is
    // set before the handler hears of the end.
    setStatus(1);
    endRequest();
}

void QueryContext::cancel()
{
    cancelQuery();
}

void QueryContext::cancelQuery()
{
    // No answer may arrive once the request has ended.
    if (question_) {
        // The delegate goes first, so that cancelling cannot call back into this context, which
        // may be in its destructor.
        question_->setDelegate(nullptr);
        question_->cancelAllRequests();
    }
}

std::shared_ptr<Context> QueryContext::createNewSubContext()
{
    auto confirmation = std::make_shared<ConfirmationContext>();
    confirmation->setParentContext(shared_from_this());
    APP_LOG("ConfirmationContext created");
    return confirmation;
}

std::string QueryContext::displayStringForiPad() const
{
    return question_ ? question_->questionString().value_or(std::string()) : std::string();
}

void QueryContext::endRequest()
{
    // Does nothing when the context has no handler.
    if (const std::shared_ptr<ContextHandler> handler = contextHandler())
        handler->actionCompletedDisplayMessageShouldSpeak(true, std::nullopt, false);
}

}  // namespace quorva
