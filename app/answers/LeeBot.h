#pragma once
// The Lee bot of the chat-bot hosting service (source code 4). Its reply page
// hands the bot's words to a script as "var elizaresponse= "...". A complete
// provider that the question pipeline does not choose.

#include "app/answers/HostedChatBot.h"

namespace quorva {

class LeeBot final : public HostedChatBot {
public:
    static constexpr const char* custIdKey = "LeeBotCustId";

    LeeBot();
    ~LeeBot() override;

protected:
    int sourceAPI() const override { return 4; }
    const char* custIdDefaultsKey() const override { return custIdKey; }
    std::string talkPath(const std::string& botId) const override;
    const char* botIdSetting() const override;
    std::optional<std::string> answerInReply(const std::optional<std::string>& reply) const override;
};

}  // namespace quorva
