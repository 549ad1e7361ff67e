#pragma once
// A chat provider that never answers: askQuestion does nothing and the
// delegate is never told anything. A question given it as its only provider
// would wait for ever, so nothing in the app makes one.

#include "app/answers/IDataProviderDelegate.h"

namespace quorva {

class CleverBot final : public IDataProviderDelegate {
public:
    void askQuestion(const std::string& question) override { (void)question; }
    IQuestionParserDelegate* delegate() const override { return delegate_; }
    void setDelegate(IQuestionParserDelegate* delegate) override { delegate_ = delegate; }
    bool desperateAnswer() const override { return desperateAnswer_; }
    void setDesperateAnswer(bool desperate) override { desperateAnswer_ = desperate; }

private:
    IQuestionParserDelegate* delegate_ = nullptr;
    bool desperateAnswer_ = false;
};

}  // namespace quorva
