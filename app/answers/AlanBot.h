#pragma once
// Client of the Alan chat bot, a public chat service. A complete provider
// that the question pipeline does not choose. It reports with source code 3:
// nothing when the request fails, an answer with no text when the reply
// lacks the bot's answer.

#include "app/answers/ChatBotClient.h"

#include <string>

namespace quorva {

class AlanBot final : public ChatBotClient {
public:
    static constexpr int sourceAPI = 3;

    AlanBot();
    ~AlanBot() override;

    void askQuestion(const std::string& question) override;

private:
    void replyDidArrive(std::optional<foundation::Data> body) override;
};

}  // namespace quorva
