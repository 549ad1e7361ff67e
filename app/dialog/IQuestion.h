#pragma once
// The question a query context owns: what the context asks of it. The answer
// services implement it and install a maker on QueryContext; until then a
// query context has no question and waits for an answer that never comes.

#include "app/dialog/IAnswer.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class IPondraQuestionDelegate;
class QueryContext;

class IQuestion {
public:
    virtual ~IQuestion() = default;

    virtual std::optional<std::string> questionString() const = 0;
    virtual void setQuestionString(const std::optional<std::string>& text) = 0;
    virtual void setContext(const std::weak_ptr<QueryContext>& context) = 0;
    virtual void setQuestionType(int type) = 0;
    // Not retained; cleared with nullptr once the owner stops listening.
    virtual void setDelegate(IPondraQuestionDelegate* delegate) = 0;
    virtual std::shared_ptr<IAnswer> answer() const = 0;
    virtual void findSolution() = 0;
    virtual void cancelAllRequests() = 0;
};

}  // namespace quorva
