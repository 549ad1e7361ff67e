/*
 * Runs a chat provider's web request and turns the reply into an Answer for the delegate. A
 * subclass calls send, hears the body in replyDidArrive and can report through reportWordsInReply.
 */
#include "app/answers/ChatBotClient.h"

#include "app/answers/Answer.h"
#include "app/answers/ChatBotRequests.h"
#include "app/answers/IQuestionParserDelegate.h"

namespace quorva {

ChatBotClient::~ChatBotClient()
{
    // The completion in send holds a raw this pointer, so the request must not outlive the
    // provider.
    cancelAllOperations();
}

void ChatBotClient::cancelAllOperations()
{
    if (botConnection_)
        botConnection_->cancel();
    botConnection_.reset();
}

void ChatBotClient::send(std::optional<foundation::URLRequest> request)
{
    botConnection_ = foundation::WebServiceRequest::start(std::move(request), [this](std::optional<foundation::Data> body) {
        // The question may let go of this provider while it hears the report.
        const std::shared_ptr<ChatBotClient> keepAlive = weak_from_this().lock();
        // Holds the finished request until the completion ends and leaves the slot empty, so
        // replyDidArrive can cancel or send again without destroying the request that is calling
        // it.
        const std::unique_ptr<foundation::WebServiceRequest> finished = std::move(botConnection_);
        replyDidArrive(std::move(body));
    });
}

void ChatBotClient::reportWordsInReply(
    int sourceAPI, const std::optional<foundation::Data>& body,
    const std::function<std::optional<std::string>(const std::optional<std::string>& reply)>& wordsInReply)
{
    std::shared_ptr<Answer> answer;
    if (body) {
        answer = std::make_shared<Answer>(sourceAPI);
        answer->setAnswerString(wordsInReply(chatReplyText(*body)));
    }
    if (delegate_)
        delegate_->didParseResponseFromAPI(answer, sourceAPI);
}

}  // namespace quorva
