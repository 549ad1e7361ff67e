#pragma once
// One user question carried through the answer services. It first looks for
// a canned answer, then checks the network, asks the provider that suits the
// question's type and, beside it, the chat service for an answer held in
// reserve. When the knowledge services (codes 0 to 2) find nothing it falls
// back to the encyclopedia, then to the held chat answer.
//
// Whatever happens, once answering has begun the delegate hears exactly one
// didFindAnswerFromAPI: the answer's text and its source code, or nothing
// with code 7 when no answer was found (also offline and for a question
// without text). The delegate reads the full record from answer() first.
//
// Used on the main thread. Make it with std::make_shared: it keeps itself
// alive while it reports, as its owner may let go of it during the report.

#include "app/answers/IQuestionParserDelegate.h"
#include "app/dialog/IQuestion.h"
#include "Frameworks/foundation/Date.h"
#include "Frameworks/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class Answer;
class IDataProviderDelegate;

class Question : public IQuestion,
                 public IQuestionParserDelegate,
                 public std::enable_shared_from_this<Question> {
public:
    explicit Question(IPondraQuestionDelegate* delegate);
    ~Question() override;
    Question(const Question&) = delete;
    Question& operator=(const Question&) = delete;

    void findSolution() override;
    // Starts the encyclopedia in place of the primary provider; answers
    // whether it could.
    bool alternateAnswer();
    void didParseResponseFromAPI(const std::shared_ptr<Answer>& answer, int api) override;
    void didParseDesperateAnswerResponseFromAPI(const std::shared_ptr<Answer>& answer, int api) override;
    // Stops both providers and forgets the delegate.
    void cancelAllRequests() override;
    void showAlertForNoInternetConnection() const;

    std::optional<std::string> questionString() const override { return questionString_; }
    void setQuestionString(const std::optional<std::string>& text) override { questionString_ = text; }
    const std::optional<foundation::Data>& questionVoiceData() const { return questionVoiceData_; }
    void setQuestionVoiceData(std::optional<foundation::Data> data) { questionVoiceData_ = std::move(data); }
    const std::optional<foundation::Date>& questionDate() const { return questionDate_; }
    void setQuestionDate(std::optional<foundation::Date> date) { questionDate_ = date; }
    // The delivered record, as the dialog engine reads it.
    std::shared_ptr<IAnswer> answer() const override;
    const std::shared_ptr<Answer>& answerRecord() const { return answer_; }
    void setAnswer(std::shared_ptr<Answer> answer) { answer_ = std::move(answer); }
    const std::shared_ptr<Answer>& desperateAnswer() const { return desperateAnswer_; }
    IPondraQuestionDelegate* delegate() const { return delegate_; }
    void setDelegate(IPondraQuestionDelegate* delegate) override { delegate_ = delegate; }
    const std::shared_ptr<IDataProviderDelegate>& dataProvider() const { return dataProvider_; }
    const std::shared_ptr<IDataProviderDelegate>& alternateDataProvider() const { return alternateDataProvider_; }
    std::shared_ptr<QueryContext> context() const { return context_.lock(); }
    void setContext(const std::weak_ptr<QueryContext>& context) override { context_ = context; }
    int questionType() const { return questionType_; }
    void setQuestionType(int type) override { questionType_ = type; }
    bool useDesperateAnswer() const { return useDesperateAnswer_; }
    bool requestedBackup() const { return requestedBackup_; }

private:
    void startProviders(const std::string& text);
    // The knowledge services found nothing: the held chat answer, if any.
    void fallBackToDesperateAnswer();
    // Reports once; later calls are dropped.
    void finishWithAnswer(const std::shared_ptr<Answer>& answer, int api);
    void finishWithoutAnswer();

    std::optional<std::string> questionString_;
    std::optional<foundation::Data> questionVoiceData_;
    std::optional<foundation::Date> questionDate_;
    std::shared_ptr<Answer> answer_;
    std::shared_ptr<Answer> desperateAnswer_;
    IPondraQuestionDelegate* delegate_ = nullptr;
    std::shared_ptr<IDataProviderDelegate> dataProvider_;
    std::shared_ptr<IDataProviderDelegate> alternateDataProvider_;
    std::weak_ptr<QueryContext> context_;
    int questionType_ = 0;
    bool useDesperateAnswer_ = false;
    bool requestedBackup_ = false;
    // Whether the chat service has reported, with or without an answer.
    bool desperateAnswerArrived_ = false;
    bool finished_ = false;
};

}  // namespace quorva
