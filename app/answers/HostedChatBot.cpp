/*
 * Builds the form POST that puts a question to a hosted chat bot, and passes the reply on to be
 * reported. The subclass supplies the page, the setting and the defaults key, and its
 * answerInReply() picks the bot's words out of the reply.
 */
#include "app/answers/HostedChatBot.h"

#include "app/answers/ChatBotRequests.h"
#include "Frameworks/foundation/DeploymentSettings.h"

namespace quorva {

std::optional<std::string> HostedChatBot::botcustId() const
{
    return storedChatIdentifier(custIdDefaultsKey());
}

void HostedChatBot::askQuestion(const std::string& question)
{
    const std::shared_ptr<const foundation::DeploymentSettings> settings = foundation::DeploymentSettings::current();
    const std::optional<std::string> botId = settings->value(foundation::DeploymentSettings::kChatBotHosting, botIdSetting());
    // Without a bot id there is no page to ask for, so url stays empty just as it does when the
    // service has no address.
    const std::optional<std::string> url =
        botId ? settings->serviceURL(foundation::DeploymentSettings::kChatBotHosting, talkPath(*botId)) : std::nullopt;
    // The dereference relies on botcustId() always returning a value, as the one above does; an
    // override must keep to that.
    const std::string form = "input=" + chatQueryValue(question) + "&botcust2=" + *botcustId();
    std::optional<foundation::URLRequest> post;
    if (url) {
        post.emplace(*url);
        post->setHTTPMethod("POST");
        post->setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
        post->setHTTPBody(foundation::Data(form.begin(), form.end()));
    }
    // Called even when post is empty, so a missing address takes the same path as a real request.
    send(std::move(post));
}

void HostedChatBot::replyDidArrive(std::optional<foundation::Data> body)
{
    reportWordsInReply(sourceAPI(), body,
                       [this](const std::optional<std::string>& reply) { return answerInReply(reply); });
}

}  // namespace quorva
