#pragma once
// One request to an outside answer service, the way every provider sends it:
// an asynchronous connection on the main run loop, the reply collected whole,
// and exactly one completion. A connection failure and an HTTP error status
// both complete as a failure, logged as "Connection failed! Error -
// <description> <address>" with the address's secrets masked, so a provider
// never parses an error page as an answer.
//
// A service that reports its own errors inside the reply can ask for the
// body of an error status instead (ErrorStatus::HandsBackBody); it still
// completes exactly once, and a dropped connection still fails.
//
// A service without a usable address in the deployment settings fails the
// same way, on the next turn of the run loop, so callers have one path.
//
// The owner keeps the request and cancels it (or drops it) when it stops
// listening; after cancel() the completion is never called.

#include "Frameworks/foundation/Timer.h"
#include "Frameworks/foundation/URLConnection.h"
#include "Frameworks/foundation/URLRequest.h"
#include "Frameworks/foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace foundation {

class WebServiceRequest {
public:
    // The reply body, or nullopt when the request failed.
    using Completion = std::function<void(std::optional<Data> body)>;
    enum class ErrorStatus { Fails, HandsBackBody };

    // request is nullopt when the service has no address configured.
    static std::unique_ptr<WebServiceRequest> start(std::optional<URLRequest> request, Completion completion,
                                                    ErrorStatus errorStatus = ErrorStatus::Fails);
    static std::unique_ptr<WebServiceRequest> start(const std::optional<std::string>& url, Completion completion,
                                                    ErrorStatus errorStatus = ErrorStatus::Fails) {
        return start(getRequest(url), std::move(completion), errorStatus);
    }
    // A plain GET with the protocol's cache policy and the usual time-out;
    // nullopt without an address.
    static std::optional<URLRequest> getRequest(const std::optional<std::string>& url);
    ~WebServiceRequest();
    WebServiceRequest(const WebServiceRequest&) = delete;
    WebServiceRequest& operator=(const WebServiceRequest&) = delete;

    void cancel();

private:
    class Listener;

    WebServiceRequest() = default;

    std::shared_ptr<Listener> listener_;
    std::shared_ptr<URLConnection> connection_;
    std::shared_ptr<Timer> unconfiguredFailure_;
};

}  // namespace foundation
