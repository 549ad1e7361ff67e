#pragma once
// The Alice bot of the chat-bot hosting service (source code 5). Its reply
// is an HTML page whose description meta element repeats the question and
// goes on with the bot's answer. A complete provider that the question
// pipeline does not choose.

#include "app/answers/HostedChatBot.h"

namespace quorva {

class AliceBot final : public HostedChatBot {
public:
    static constexpr const char* custIdKey = "AliceBotCustId";

    AliceBot();
    ~AliceBot() override;

    void askQuestion(const std::string& question) override;
    const std::optional<std::string>& myQuery() const { return myQuery_; }

protected:
    int sourceAPI() const override { return 5; }
    const char* custIdDefaultsKey() const override { return custIdKey; }
    std::string talkPath(const std::string& botId) const override;
    const char* botIdSetting() const override;
    std::optional<std::string> answerInReply(const std::optional<std::string>& reply) const override;

private:
    std::optional<std::string> myQuery_;
};

}  // namespace quorva
