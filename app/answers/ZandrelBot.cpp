#include "app/answers/ZandrelBot.h"

#include "app/answers/Answer.h"
#include "app/answers/ChatBotRequests.h"
#include "app/answers/DeploymentSettings.h"
#include "app/answers/IQuestionParserDelegate.h"
#include "app/dialog/Constants.h"
#include "app/dialog/Model.h"
#include "app/host/AppController.h"
#include "Frameworks/foundation/Log.h"

namespace quorva {

namespace {

bool chatIsSwitchedOn()
{
    const std::shared_ptr<Model> model = AppController::currentModel();
    return model && model->settings()->chatEnabled();
}

std::string chatServicePath(const std::string& question, const std::string& deviceKey)
{
    return "/chatterbot/chatapi.php?chat=" + chatQueryValue(question) + "&iphone_key=" + deviceKey;
}

}  // namespace

ZandrelBot::ZandrelBot()
{
    APP_LOG("ZandrelBot init");
}

ZandrelBot::~ZandrelBot()
{
    cancelAllOperations();
}

std::string ZandrelBot::botUniqueKey() const
{
    return storedChatIdentifier(uniqueKeyDefaultsKey);
}

bool ZandrelBot::invalidResponse(const std::string& reply) const
{
    const std::optional<foundation::Regex> htmlTag = Constants::regexForFormat("\\< *html *\\>");
    return !htmlTag || htmlTag->firstMatch(reply).has_value();
}

void ZandrelBot::askQuestion(const std::string& question)
{
    if (!chatIsSwitchedOn()) {
        reportReply(std::nullopt);
        return;
    }
    myQuery_ = question;
    const std::optional<std::string> url = DeploymentSettings::current()->serviceURL(
        DeploymentSettings::kChatService, chatServicePath(question, botUniqueKey()));
    // The device key identifies the user's conversation: it stays out of the log.
    APP_LOG("%s", DeploymentSettings::current()
                      ->serviceURL(DeploymentSettings::kChatService, chatServicePath(question, "***"))
                      .value_or("(no chat service address configured)")
                      .c_str());
    zandrelBotConnection_ = WebServiceRequest::start(
        url, [this](std::optional<foundation::Data> body) { connectionDidFinish(std::move(body)); });
}

void ZandrelBot::cancelAllOperations()
{
    if (zandrelBotConnection_)
        zandrelBotConnection_->cancel();
    zandrelBotConnection_.reset();
}

void ZandrelBot::connectionDidFinish(std::optional<foundation::Data> body)
{
    // The question may let go of this provider while it hears the report.
    const std::shared_ptr<ZandrelBot> keepAlive = weak_from_this().lock();
    const std::unique_ptr<WebServiceRequest> finished = std::move(zandrelBotConnection_);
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
    if (!delegate_)
        return;
    if (desperateAnswer_)
        delegate_->didParseDesperateAnswerResponseFromAPI(answer, Answer::chatBotAPI);
    else
        delegate_->didParseResponseFromAPI(answer, Answer::chatBotAPI);
}

}  // namespace quorva
