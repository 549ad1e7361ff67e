#include "app/answers/AlanBot.h"

#include "app/answers/Answer.h"
#include "app/answers/ChatBotRequests.h"
#include "app/answers/DeploymentSettings.h"
#include "app/answers/IQuestionParserDelegate.h"
#include "Frameworks/foundation/Log.h"

namespace quorva {

AlanBot::AlanBot()
{
    APP_LOG("AlanBot init");
}

AlanBot::~AlanBot()
{
    APP_LOG("AlanBot dealloc");
    delegate_ = nullptr;
    cancelAllOperations();
}

void AlanBot::askQuestion(const std::string& question)
{
    // The bot is told the assistant's name.
    const std::optional<std::string> url = DeploymentSettings::current()->serviceURL(
        DeploymentSettings::kAlanBot, "/alan1/webface1_ctrl.asp?question=" + chatQueryValue(question) + "&name=Arvie");
    APP_LOG("AlanBot API Request : %s", url.value_or("(no Alan bot address configured)").c_str());
    alanBotConnection_ = WebServiceRequest::start(
        url, [this](std::optional<foundation::Data> body) { connectionDidFinish(std::move(body)); });
}

void AlanBot::cancelAllOperations()
{
    if (alanBotConnection_)
        alanBotConnection_->cancel();
    alanBotConnection_.reset();
}

void AlanBot::connectionDidFinish(std::optional<foundation::Data> body)
{
    // The question may let go of this provider while it hears the report.
    const std::shared_ptr<AlanBot> keepAlive = weak_from_this().lock();
    const std::unique_ptr<WebServiceRequest> finished = std::move(alanBotConnection_);
    std::shared_ptr<Answer> answer;
    if (body) {
        answer = std::make_shared<Answer>(sourceAPI);
        answer->setAnswerString(replyTextBetween(chatReplyText(*body), "<option>answer = ", "<option>"));
    }
    if (delegate_)
        delegate_->didParseResponseFromAPI(answer, sourceAPI);
}

}  // namespace quorva
