#pragma once
// A request answered by the answer services: it hands its text to a question
// and finishes when the question reports.

#include "app/dialog/Context.h"
#include "app/dialog/IPondraQuestionDelegate.h"
#include "app/dialog/IQuestion.h"

#include <functional>
#include <memory>

namespace quorva {

class QueryContext : public Context, public IPondraQuestionDelegate {
public:
    // Makes the question for a new query context (initWithDelegate:).
    using QuestionMaker = std::function<std::shared_ptr<IQuestion>(IPondraQuestionDelegate* delegate)>;

    QueryContext() = default;
    ~QueryContext() override;

    static const ContextClass& contextClass() { return ContextClass::of<QueryContext>("QueryContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
    // Above every action that hears none of its keywords.
    static int defaultScore() { return 1; }

    static void setQuestionMaker(QuestionMaker maker);

    void initWithInstruction(const std::string& instruction) override;
    bool execute(const foundation::Value& input) override;
    void didFindAnswerFromAPI(const std::optional<std::string>& answer, int api) override;
    void questionDidFinishExecution();
    void cancel() override;
    void cancelQuery();
    std::shared_ptr<Context> createNewSubContext() override;
    bool shouldWaitForAnswer() const override { return true; }
    std::string displayStringForiPad() const override;

    const std::shared_ptr<IQuestion>& question() const { return question_; }

private:
    void endRequest();

    std::shared_ptr<IQuestion> question_;
};

}  // namespace quorva
