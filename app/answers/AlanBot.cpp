/*
 * Asks the Alan bot over a GET request and picks its words out of the reply. askQuestion hands the
 * request to send, which later calls replyDidArrive with the outcome.
 */
#include "app/answers/AlanBot.h"

#include "app/answers/ChatBotRequests.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Log.h"

namespace quorva {

AlanBot::AlanBot()
{
    APP_LOG("AlanBot init");
}

AlanBot::~AlanBot()
{
    APP_LOG("AlanBot dealloc");
}

void AlanBot::askQuestion(const std::string& question)
{
    // The bot is told the assistant's name.
    const std::optional<std::string> url = foundation::DeploymentSettings::current()->serviceURL(
        foundation::DeploymentSettings::kAlanBot, "/alan1/webface1_ctrl.asp?question=" + chatQueryValue(question) + "&name=Arvie");
    APP_LOG("AlanBot API Request : %s", url.value_or("(no Alan bot address configured)").c_str());
    // Sent even without an address, so that the delegate still hears a failure.
    send(foundation::WebServiceRequest::getRequest(url));
}

void AlanBot::replyDidArrive(std::optional<foundation::Data> body)
{
    // The lambda runs only when a body arrived.
    reportWordsInReply(sourceAPI, body, [](const std::optional<std::string>& reply) {
        return replyTextBetween(reply, "<option>answer = ", "<option>");
    });
}

}  // namespace quorva
