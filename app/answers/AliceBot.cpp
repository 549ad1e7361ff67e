/*
 * Supplies what is particular to the Alice bot: its path, its bot id setting and the way to find
 * the answer in the page. askQuestion must store the question before the base class sends it,
 * because answerInReply later searches for that same text.
 */
#include "app/answers/AliceBot.h"

#include "app/answers/ChatBotRequests.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StringUtils.h"

namespace quorva {

AliceBot::AliceBot()
{
    APP_LOG("AliceBot init");
}

AliceBot::~AliceBot()
{
    APP_LOG("AliceBot dealloc");
}

void AliceBot::askQuestion(const std::string& question)
{
    // The reply page repeats the question exactly as asked.
    myQuery_ = question;
    HostedChatBot::askQuestion(question);
}

std::string AliceBot::talkPath(const std::string& botId) const
{
    return "/pandora/talk?botid=" + botId;
}

const char* AliceBot::botIdSetting() const
{
    return foundation::DeploymentSettings::kAliceBotId;
}

std::optional<std::string> AliceBot::answerInReply(const std::optional<std::string>& reply) const
{
    APP_LOG("AliceBot full response : %s", reply.value_or("").c_str());
    // For the question "hi" the marker ends with hi, so the text taken starts right after the
    // repeated question and stops where the element closes.
    const std::string marker = "<meta name=\"description\" content=\"" + myQuery_.value_or("");
    std::optional<std::string> answer = replyTextBetween(reply, marker, "\"/>");
    // The bot's word for not understanding.
    if (answer && foundation::replacingOccurrences(*answer, " ", "") == "Response.")
        answer = "I didn't get you";
    APP_LOG("%s", answer.value_or("").c_str());
    return answer;
}

}  // namespace quorva
