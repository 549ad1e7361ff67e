#include "app/answers/HostedChatBot.h"

#include "app/answers/Answer.h"
#include "app/answers/ChatBotRequests.h"
#include "app/answers/DeploymentSettings.h"
#include "app/answers/IQuestionParserDelegate.h"

namespace quorva {

HostedChatBot::~HostedChatBot()
{
    delegate_ = nullptr;
    cancelAllOperations();
}

std::optional<std::string> HostedChatBot::botcustId() const
{
    return storedChatIdentifier(custIdDefaultsKey());
}

void HostedChatBot::askQuestion(const std::string& question)
{
    const std::shared_ptr<const DeploymentSettings> settings = DeploymentSettings::current();
    const std::optional<std::string> botId = settings->value(DeploymentSettings::kChatBotHosting, botIdSetting());
    const std::optional<std::string> url =
        botId ? settings->serviceURL(DeploymentSettings::kChatBotHosting, talkPath(*botId)) : std::nullopt;
    const std::string form = "input=" + chatQueryValue(question) + "&botcust2=" + *botcustId();
    std::optional<foundation::URLRequest> post;
    if (url) {
        post.emplace(*url);
        post->setHTTPMethod("POST");
        post->setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
        post->setHTTPBody(foundation::Data(form.begin(), form.end()));
    }
    botConnection_ = WebServiceRequest::start(
        std::move(post), [this](std::optional<foundation::Data> body) { connectionDidFinish(std::move(body)); });
}

void HostedChatBot::cancelAllOperations()
{
    if (botConnection_)
        botConnection_->cancel();
    botConnection_.reset();
}

void HostedChatBot::connectionDidFinish(std::optional<foundation::Data> body)
{
    // The owner may let go of this provider while it hears the report.
    const std::shared_ptr<HostedChatBot> keepAlive = weak_from_this().lock();
    const std::unique_ptr<WebServiceRequest> finished = std::move(botConnection_);
    std::shared_ptr<Answer> answer;
    if (body) {
        answer = std::make_shared<Answer>(sourceAPI());
        answer->setAnswerString(answerInReply(chatReplyText(*body)));
    }
    if (delegate_)
        delegate_->didParseResponseFromAPI(answer, sourceAPI());
}

}  // namespace quorva
