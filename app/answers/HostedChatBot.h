#pragma once
// What the chat bots of the chat-bot hosting service share: the user's words
// and the device's conversation id go as a form POST to the bot's page, and
// the bot's words are cut out of the reply page. Each bot names its page, its
// conversation id and how to find its words.
//
// It always reports through didParseResponseFromAPI, whatever its
// desperateAnswer flag says: nothing when the request fails, an answer whose
// text is nothing when the reply lacks the bot's words.

#include "app/answers/ChatBotClient.h"

#include <optional>
#include <string>

namespace quorva {

class HostedChatBot : public ChatBotClient {
public:
    void askQuestion(const std::string& question) override;
    // The device's conversation id with this bot, made on first use and kept.
    std::optional<std::string> botcustId() const override;

protected:
    HostedChatBot() = default;

    virtual int sourceAPI() const = 0;
    // The user-defaults key of the conversation id.
    virtual const char* custIdDefaultsKey() const = 0;
    // The path and query of the bot's page, for its id on the hosting service.
    virtual std::string talkPath(const std::string& botId) const = 0;
    // The deployment setting that holds the bot's id.
    virtual const char* botIdSetting() const = 0;
    virtual std::optional<std::string> answerInReply(const std::optional<std::string>& reply) const = 0;

private:
    void replyDidArrive(std::optional<foundation::Data> body) override;
};

}  // namespace quorva
