/*
 * Runs one request at a time and sorts its outcome into success or failure, keeping a copy of the
 * last parsed reply for later readers.
 */
#include "app/answers/PlaceServiceClient.h"

#include "app/dialog/Model.h"
#include "Frameworks/foundation/Json.h"

namespace quorva {

bool placeServicesAreReachable() { return Model::currentModelIsOnline(); }

void PlaceServiceClient::start(const std::optional<std::string>& url, Success success, Failure failure) {
    // Comes before the online check, so the earlier request is dropped even when the new one
    // cannot be sent.
    request_.reset();
    if (!placeServicesAreReachable()) {
        failure("No Internet Connection");
        return;
    }
    request_ = foundation::WebServiceRequest::start(
        url,
        [this, success = std::move(success), failure = std::move(failure)](std::optional<foundation::Data> body) {
            if (!body) {
                failure("Connection finish with an error");
                return;
            }
            const std::optional<foundation::Value> reply =
                foundation::jsonParse(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
            const foundation::Dictionary* object = reply ? reply->dictionary() : nullptr;
            const std::optional<foundation::Dictionary> parsed =
                object ? std::optional<foundation::Dictionary>(*object) : std::nullopt;
            // The callback gets the local copy, not the member, since the member is gone if the
            // receiver drops this client.
            parsedResult_ = parsed;
            // The receiver may drop this client while it handles the reply.
            success(parsed);
        },
        foundation::WebServiceRequest::ErrorStatus::HandsBackBody);
}

}  // namespace quorva
