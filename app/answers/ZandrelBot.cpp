/*
 * Sends a question to the chat service and turns the outcome into one Answer for the delegate.
 * askQuestion either reports at once, when the model does not allow chat, or passes a request to
 * the inherited send; the body then comes back through replyDidArrive. Both paths end in
 * reportReply, which alone decides between the reply and the failure phrase.
 */
#include "app/answers/ZandrelBot.h"

#include "app/answers/Answer.h"
#include "app/answers/ChatBotRequests.h"
#include "app/answers/IQuestionParserDelegate.h"
#include "app/dialog/Constants.h"
#include "app/dialog/Model.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Log.h"

namespace quorva {

namespace {

// Serves both the request and the log line, which passes "***" as the key, so the two addresses
// differ in nothing else.
std::string chatServicePath(const std::string& question, const std::string& deviceKey)
{
    return "/chatterbot/chatapi.php?chat=" + chatQueryValue(question) + "&iphone_key=" + deviceKey;
}

}  // namespace

ZandrelBot::ZandrelBot()
{
    APP_LOG("ZandrelBot init");
}

std::string ZandrelBot::botUniqueKey() const
{
    return storedChatIdentifier(uniqueKeyDefaultsKey);
}

bool ZandrelBot::invalidResponse(const std::string& reply) const
{
    // The pattern accepts blanks inside the brackets, so "< html >" matches like "<html>". If it
    // cannot be built, each reply counts as invalid.
    const std::optional<foundation::Regex> htmlTag = Constants::regexForFormat("\\< *html *\\>");
    return !htmlTag || htmlTag->firstMatch(reply).has_value();
}

void ZandrelBot::askQuestion(const std::string& question)
{
    if (!Model::currentModelAllowsChat()) {
        reportReply(std::nullopt);
        return;
    }
    // Set only past the chat check, so a question refused there leaves the previous one in place.
    myQuery_ = question;
    const std::optional<std::string> url = foundation::DeploymentSettings::current()->serviceURL(
        foundation::DeploymentSettings::kChatService, chatServicePath(question, botUniqueKey()));
    // The device key identifies the user's conversation: it stays out of the log.
    APP_LOG("%s", foundation::DeploymentSettings::current()
                      ->serviceURL(foundation::DeploymentSettings::kChatService, chatServicePath(question, "***"))
                      .value_or("(no chat service address configured)")
                      .c_str());
    send(foundation::WebServiceRequest::getRequest(url));
}

void ZandrelBot::replyDidArrive(std::optional<foundation::Data> body)
{
    reportReply(body ? chatReplyText(*body) : std::nullopt);
}

void ZandrelBot::reportReply(const std::optional<std::string>& reply)
{
    auto answer = std::make_shared<Answer>(Answer::chatBotAPI);
    answer->setAnswerIsFake(false);
    if (!reply || reply->empty() || invalidResponse(*reply))
        answer->setAnswerString(Constants::chatBotFailureString());
    else
        answer->setAnswerString(*reply);
    if (!delegate())
        return;
    // The flag is read when the answer is reported, not when the question is asked, so a change
    // made while the request runs still counts.
    if (desperateAnswer())
        delegate()->didParseDesperateAnswerResponseFromAPI(answer, Answer::chatBotAPI);
    else
        delegate()->didParseResponseFromAPI(answer, Answer::chatBotAPI);
}

}  // namespace quorva
