#pragma once
// What every chat provider that asks a web service shares: the delegate and
// desperate-answer accessors, one request under way, cancelling it, and
// hearing its reply while the question may let go of the provider.
//
// Make a chat provider with std::make_shared: it keeps itself alive while it
// reports.

#include "app/answers/IDataProviderDelegate.h"
#include "Frameworks/foundation/WebServiceRequest.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorva {

class ChatBotClient : public IDataProviderDelegate, public std::enable_shared_from_this<ChatBotClient> {
public:
    ~ChatBotClient() override;
    ChatBotClient(const ChatBotClient&) = delete;
    ChatBotClient& operator=(const ChatBotClient&) = delete;

    void cancelAllOperations() override;
    IQuestionParserDelegate* delegate() const override { return delegate_; }
    void setDelegate(IQuestionParserDelegate* delegate) override { delegate_ = delegate; }
    bool desperateAnswer() const override { return desperateAnswer_; }
    void setDesperateAnswer(bool desperate) override { desperateAnswer_ = desperate; }

protected:
    ChatBotClient() = default;

    // Starts the request; nullopt when the service has no address, which is
    // heard as a failure. replyDidArrive hears the outcome once, unless the
    // request is cancelled first.
    void send(std::optional<foundation::URLRequest> request);
    // The reply body, or nullopt when the request failed.
    virtual void replyDidArrive(std::optional<foundation::Data> body) = 0;

    // The public bots' report, whatever the desperateAnswer flag says: no
    // answer when the request failed, else an answer with the bot's words as
    // wordsInReply finds them in the reply text (nothing when it lacks them).
    void reportWordsInReply(
        int sourceAPI, const std::optional<foundation::Data>& body,
        const std::function<std::optional<std::string>(const std::optional<std::string>& reply)>& wordsInReply);

private:
    std::unique_ptr<foundation::WebServiceRequest> botConnection_;
    IQuestionParserDelegate* delegate_ = nullptr;
    bool desperateAnswer_ = false;
};

}  // namespace quorva
