/*
 * Supplies what HostedChatBot needs to talk to this one bot: the talk path carrying the bot id,
 * the name of the setting for that id, and the marks that enclose the reply's words.
 */
#include "app/answers/LeeBot.h"

#include "app/answers/ChatBotRequests.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Log.h"

namespace quorva {

LeeBot::LeeBot()
{
    APP_LOG("LeeBot init");
}

LeeBot::~LeeBot()
{
    APP_LOG("LeeBot dealloc");
}

std::string LeeBot::talkPath(const std::string& botId) const
{
    return "/pandora/talk?botid=" + botId + "&skin=inout";
}

const char* LeeBot::botIdSetting() const
{
    return foundation::DeploymentSettings::kLeeBotId;
}

std::optional<std::string> LeeBot::answerInReply(const std::optional<std::string>& reply) const
{
    return replyTextBetween(reply, "var elizaresponse= \"", "\"");
}

}  // namespace quorva
