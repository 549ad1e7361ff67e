#pragma once
// Client of the Alan chat bot, a public chat service. A complete provider
// that the question pipeline does not choose. It reports with source code 3:
// nothing when the request fails, an answer with no text when the reply
// lacks the bot's answer.

#include "app/answers/IDataProviderDelegate.h"
#include "app/answers/WebServiceRequest.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class AlanBot final : public IDataProviderDelegate, public std::enable_shared_from_this<AlanBot> {
public:
    static constexpr int sourceAPI = 3;

    AlanBot();
    ~AlanBot() override;
    AlanBot(const AlanBot&) = delete;
    AlanBot& operator=(const AlanBot&) = delete;

    void askQuestion(const std::string& question) override;
    void cancelAllOperations() override;
    IQuestionParserDelegate* delegate() const override { return delegate_; }
    void setDelegate(IQuestionParserDelegate* delegate) override { delegate_ = delegate; }
    bool desperateAnswer() const override { return desperateAnswer_; }
    void setDesperateAnswer(bool desperate) override { desperateAnswer_ = desperate; }

private:
    void connectionDidFinish(std::optional<foundation::Data> body);

    std::unique_ptr<WebServiceRequest> alanBotConnection_;
    IQuestionParserDelegate* delegate_ = nullptr;
    bool desperateAnswer_ = false;
};

}  // namespace quorva
