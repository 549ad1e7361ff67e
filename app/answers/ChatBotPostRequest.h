#pragma once
// One form POST to a chat-bot hosting service, with the same promises as
// WebServiceRequest: the reply collected whole and exactly one completion,
// where a connection failure, an HTTP error status and a service without an
// address all complete as a failure ("Connection failed! Error - ..." in the
// log, secrets masked). After cancel() the completion is never called.

#include "Frameworks/foundation/Timer.h"
#include "Frameworks/foundation/URLConnection.h"
#include "Frameworks/foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorva {

class ChatBotPostRequest {
public:
    // The reply body, or nullopt when the request failed.
    using Completion = std::function<void(std::optional<foundation::Data> body)>;

    // url is nullopt when the service has no address configured; formBody is
    // sent as "application/x-www-form-urlencoded".
    static std::unique_ptr<ChatBotPostRequest> start(const std::optional<std::string>& url, const std::string& formBody,
                                                     Completion completion);
    ~ChatBotPostRequest();
    ChatBotPostRequest(const ChatBotPostRequest&) = delete;
    ChatBotPostRequest& operator=(const ChatBotPostRequest&) = delete;

    void cancel();

private:
    class Listener;

    ChatBotPostRequest() = default;

    std::shared_ptr<Listener> listener_;
    std::shared_ptr<foundation::URLConnection> connection_;
    std::shared_ptr<foundation::Timer> unconfiguredFailure_;
};

}  // namespace quorva
