/*
 * Takes one question from its text to a single report. findSolution settles what needs no service,
 * then startProviders asks the primary provider and, for questions that are not chat, a second one
 * in reserve. Their replies come back through the two didParse callbacks, possibly before
 * askQuestion has returned, so members are set up before each call. Every ending meets in
 * finishWithAnswer, where finished_ lets only the first one through.
 */
#include "app/answers/Question.h"

#include "app/answers/APIFactory.h"
#include "app/answers/Answer.h"
#include "app/answers/IDataProviderDelegate.h"
#include "app/answers/InstantAnswerProvider.h"
#include "app/answers/QuestionInterpreter.h"
#include "app/dialog/Constants.h"
#include "app/dialog/IPondraQuestionDelegate.h"
#include "app/dialog/Model.h"
#include "app/dialog/StringComparison.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/NotificationCenter.h"

namespace quorva {

namespace {

constexpr const char* noNetworkNotification = "NO_NETWORK_AVAILABLE_NOTIFICATION";

// A range test: it relies on the knowledge codes lying next to each other, from knowledgeEngineAPI
// up to directAnswerAPI.
bool isKnowledgeService(int api)
{
    return api >= Answer::knowledgeEngineAPI && api <= Answer::directAnswerAPI;
}

void forgetQuestionProvider(const std::shared_ptr<IDataProviderDelegate>& provider)
{
    if (provider)
        provider->setDelegate(nullptr);
}

}  // namespace

Question::Question(IPondraQuestionDelegate* delegate) : delegate_(delegate)
{
    APP_LOG("Question Alloc");
}

// Providers are shared and may outlive the question while holding a plain pointer to it, so both
// are detached here.
Question::~Question()
{
    forgetQuestionProvider(dataProvider_);
    forgetQuestionProvider(alternateDataProvider_);
    APP_LOG("Question dealloc");
    APP_LOG("Answer deallocated from Question");
}

std::shared_ptr<IAnswer> Question::answer() const
{
    return answer_;
}

void Question::findSolution()
{
    // Empty when no shared_ptr owns the question; only with one does the object survive an owner
    // letting go during the report.
    const std::shared_ptr<Question> keepAlive = weak_from_this().lock();
    requestedBackup_ = false;
    if (questionString_)
        questionString_ = removeQuotes(*questionString_);

    // Canned answers come before the text and network checks, so they also work offline. The type
    // is set before the report, so a delegate reading it there sees a chat question.
    if (std::shared_ptr<Answer> canned = InstantAnswerProvider().getAnswerOfQuestion(*this)) {
        questionType_ = QuestionInterpreter::chatQuestion;
        finishWithAnswer(canned, Answer::chatBotAPI);
        return;
    }
    // A request must end even when there is nothing to ask or no way to ask
    // it: the dialog engine waits for this question until it reports.
    if (!questionString_) {
        finishWithoutAnswer();
        return;
    }
    if (!Model::currentModelIsOnline()) {
        Constants::showAlertWithMessage("Sorry", "No Internet connection");
        foundation::NotificationCenter::defaultCenter().post(noNetworkNotification);
        finishWithoutAnswer();
        return;
    }
    startProviders(*questionString_);
}

void Question::startProviders(const std::string& text)
{
    dataProvider_ = APIFactory::dataProviderWithResponseHandlerWithText(this, text);
    if (!dataProvider_) {
        finishWithoutAnswer();
        return;
    }
    // A provider that finds nothing at once makes alternateAnswer replace dataProvider_ while
    // askQuestion is still running. This copy keeps the first provider alive until its call
    // returns.
    const std::shared_ptr<IDataProviderDelegate> primary = dataProvider_;
    primary->askQuestion(text);
    // Chat questions get neither the searching sound nor a chat answer in
    // reserve; a provider that answered at once needs neither either.
    if (primary->isChatBot() || finished_)
        return;

    if (delegate_ && delegate_->respondsToSelector("playSoundForSearching") && !Model::currentModelAllowsChat())
        delegate_->playSoundForSearching();

    // Without a chat service the question simply waits for the primary
    // provider and its backup, and reports what they find.
    alternateDataProvider_ = APIFactory::dataProviderForDesperateAnswerWithResponseHandlerWithText(this, text);
    if (alternateDataProvider_) {
        // The reserve state is cleared before asking, because a chat service that replies inside
        // askQuestion would otherwise have its answer wiped.
        useDesperateAnswer_ = false;
        desperateAnswer_.reset();
        desperateAnswerArrived_ = false;
        const std::shared_ptr<IDataProviderDelegate> desperate = alternateDataProvider_;
        desperate->askQuestion(text);
    }
}

bool Question::alternateAnswer()
{
    std::shared_ptr<IDataProviderDelegate> backup =
        APIFactory::dataProviderForWikipediaWithResponseHandlerWithText(this, questionString_.value_or(std::string()));
    if (!backup)
        return false;
    // The replaced provider is detached only once a backup exists. From then on a late reply from
    // it can no longer reach this question.
    forgetQuestionProvider(dataProvider_);
    dataProvider_ = backup;
    // Set before asking: if the backup finds nothing within the call, didParseResponseFromAPI must
    // go on to the reserve instead of starting another backup.
    requestedBackup_ = true;
    backup->askQuestion(questionString_.value_or(std::string()));
    return true;
}

void Question::didParseResponseFromAPI(const std::shared_ptr<Answer>& answer, int api)
{
    if (finished_)
        return;
    // The provider reporting may be dropped below (the backup replaces it,
    // the owner lets the question go); both must outlive this call.
    const std::shared_ptr<Question> keepAlive = weak_from_this().lock();
    const std::shared_ptr<IDataProviderDelegate> reporting = dataProvider_;

    answer_ = answer;
    if (answer) {
        finishWithAnswer(answer, api);
        return;
    }
    APP_LOG("Answer is nil");
    // Only the knowledge services have fallbacks. An empty reply with code 8 ends the question at
    // once with code 7, while an empty reply with code 0 goes on to the backup.
    if (!isKnowledgeService(api)) {
        finishWithoutAnswer();
        return;
    }
    // The first empty knowledge reply starts the backup and waits. The second finds
    // requestedBackup_ set, skips alternateAnswer and turns to the reserve, as does a first one
    // when no backup can be made.
    if (requestedBackup_ || !alternateAnswer()) {
        requestedBackup_ = false;
        fallBackToDesperateAnswer();
    }
}

void Question::didParseDesperateAnswerResponseFromAPI(const std::shared_ptr<Answer>& answer, int api)
{
    const std::shared_ptr<Question> keepAlive = weak_from_this().lock();
    const std::shared_ptr<IDataProviderDelegate> reporting = alternateDataProvider_;
    // The reply is stored even when nobody needs it yet. It is reported from here only if
    // fallBackToDesperateAnswer has already run and left useDesperateAnswer_ set.
    desperateAnswer_ = answer;
    desperateAnswerArrived_ = true;
    if (!useDesperateAnswer_ || finished_)
        return;
    answer_ = answer;
    if (answer)
        finishWithAnswer(answer, api);
    else
        finishWithoutAnswer();
}

void Question::fallBackToDesperateAnswer()
{
    if (desperateAnswerArrived_) {
        if (desperateAnswer_) {
            answer_ = desperateAnswer_;
            finishWithAnswer(desperateAnswer_, Answer::chatBotAPI);
        } else {
            finishWithoutAnswer();
        }
    } else if (alternateDataProvider_) {
        // The chat service is still working, so nothing is reported now; its callback sees this
        // flag and finishes the question, with or without an answer.
        useDesperateAnswer_ = true;
    } else {
        finishWithoutAnswer();
    }
}

void Question::finishWithAnswer(const std::shared_ptr<Answer>& answer, int api)
{
    if (finished_)
        return;
    // Flag and answer are set before the delegate is called: a call back into this object is then
    // dropped, and answer() already returns the record being reported.
    finished_ = true;
    answer_ = answer;
    if (delegate_)
        delegate_->didFindAnswerFromAPI(answer ? answer->answerString() : std::nullopt, api);
}

void Question::finishWithoutAnswer()
{
    finishWithAnswer(nullptr, Answer::noAnswerAPI);
}

void Question::cancelAllRequests()
{
    for (const std::shared_ptr<IDataProviderDelegate>& provider : {dataProvider_, alternateDataProvider_}) {
        if (provider) {
            // Detached before being cancelled, so that nothing a provider reports while stopping
            // comes back here. The loop runs over copies of the pointers, which keep both
            // providers alive meanwhile.
            provider->setDelegate(nullptr);
            provider->cancelAllOperations();
        }
    }
    delegate_ = nullptr;
}

void Question::showAlertForNoInternetConnection() const
{
    Constants::showAlertWithMessage("Sorry", "No Internet Connection");
}

}  // namespace quorva
