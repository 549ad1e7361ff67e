#pragma once
// The client of the app's own chat service: small talk, and the answer a
// question holds in reserve in case the knowledge services find nothing.
//
// It always answers, with source code 6: when chat is switched off, the
// request fails or the reply is empty, not text or an HTML page, the answer
// is a failure phrase. With its desperateAnswer flag set it reports as the
// desperate answer.

#include "app/answers/ChatBotClient.h"

#include <optional>
#include <string>

namespace quorva {

class ZandrelBot final : public ChatBotClient {
public:
    // The user-defaults key of the device's key with the service.
    static constexpr const char* uniqueKeyDefaultsKey = "ZandrelBotUNIQUEKEY";

    ZandrelBot();

    void askQuestion(const std::string& question) override;
    bool isChatBot() const override { return true; }

    // The device's key, made on first use and kept in the user defaults.
    std::string botUniqueKey() const;
    // Whether the reply is an HTML page (an error page of the server) rather
    // than the bot's words.
    bool invalidResponse(const std::string& reply) const;

    const std::optional<std::string>& myQuery() const { return myQuery_; }

private:
    void replyDidArrive(std::optional<foundation::Data> body) override;
    // An answer with the reply text, or with a failure phrase when there is none.
    void reportReply(const std::optional<std::string>& reply);

    std::optional<std::string> myQuery_;
};

}  // namespace quorva
