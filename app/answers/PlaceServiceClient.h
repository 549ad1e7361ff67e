#pragma once
// What the place services' handlers share: one request at a time, sent only
// while the device is online, its reply read as a JSON object whatever its
// HTTP status (these services report their own errors inside the reply, and
// a reply that is no JSON object arrives as nothing), and a connection that
// fails reported as "Connection finish with an error". Offline, the failure
// "No Internet Connection" is reported before start() returns.
//
// Dropping or cancelling the client cancels the request; nothing is
// reported after that.

#include "Frameworks/foundation/Value.h"
#include "Frameworks/foundation/WebServiceRequest.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorva {

class PlaceServiceClient {
public:
    using Success = std::function<void(const std::optional<foundation::Dictionary>& reply)>;
    using Failure = std::function<void(const std::string& message)>;

    // url is nullopt when the service is not configured: that fails like a
    // dropped connection, on a later turn of the run loop.
    void start(const std::optional<std::string>& url, Success success, Failure failure);
    void cancel() { request_.reset(); }
    const std::optional<foundation::Dictionary>& parsedResult() const { return parsedResult_; }

private:
    std::unique_ptr<foundation::WebServiceRequest> request_;
    std::optional<foundation::Dictionary> parsedResult_;
};

// The device's connection as the app model sees it.
bool placeServicesAreReachable();

}  // namespace quorva
