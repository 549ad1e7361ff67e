// The place-search and travel-guide handlers and their detail pages: each
// builds its address and passes the client's outcome to its delegate.
#include "app/answers/GooglePlaceServiceHandler.h"
#include "app/answers/PlaceDetailPages.h"
#include "app/answers/PlaceServiceAddresses.h"
#include "app/answers/TripAdviserServiceHandler.h"
#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/Log.h"

namespace quorva {

namespace {

// The reply as JSON text for the log; "(null)" stands for a reply that was no JSON object.
std::string describedPlaceReply(const std::optional<foundation::Dictionary>& reply) {
    return reply ? foundation::jsonWrite(*reply) : std::string("(null)");
}

}  // namespace

// Reads the shared query at the moment of the call, so the question must be cleaned and the
// position set beforehand. Offline, the delegate hears of the failure before this returns.
void GooglePlaceServiceHandler::searchWithGooglePlace() {
    APP_LOG("location=%s keyword=%s", query_->lanAndLong.c_str(), query_->questionString.c_str());
    client_.start(
        googlePlaceSearchURL(*query_),
        [this](const std::optional<foundation::Dictionary>& reply) {
            // Logged before the delegate is told, because the delegate may drop this handler while
            // it handles the reply.
            APP_LOG("Google Place Result = %s", describedPlaceReply(reply).c_str());
            if (delegate_) delegate_->googlePlaceWithResult(reply);
        },
        [this](const std::string& message) {
            if (delegate_) delegate_->googlePlaceWithError(message);
        });
}

void TripAdviserServiceHandler::searchWithTripAdviser() {
    APP_LOG("location=%s q=%s", query_->lanAndLong.c_str(), query_->questionString.c_str());
    client_.start(
        tripAdviserSearchURL(*query_),
        [this](const std::optional<foundation::Dictionary>& reply) {
            APP_LOG("trip Adviser Result = %s", describedPlaceReply(reply).c_str());
            // An error the service reports inside its reply arrives here as well; the status is
            // left for the delegate to check.
            if (delegate_) delegate_->tripAdviserWithResult(reply);
        },
        [this](const std::string& message) {
            if (delegate_) delegate_->tripAdviserWithError(message);
        });
}

// A new search replaces the one under way, whose outcome is then not reported. The callbacks hold
// a bare pointer to this page, which is sound because client_ is its member and cancels the
// request when the page goes.
void GooglePlaceDetailPage::searchWithGooglePlaceDetail(const std::string& reference) {
    APP_LOG("reference=%s", reference.c_str());
    client_.start(
        googlePlaceDetailURL(reference),
        [this](const std::optional<foundation::Dictionary>& reply) {
            if (delegate_) delegate_->googlePlaceDetailWithResult(reply);
        },
        [this](const std::string& message) {
            if (delegate_) delegate_->googlePlaceDetailWithError(message);
        });
}

void TripAdviserDetailPage::searchWithTripAdviserDetail(const std::string& locationId) {
    APP_LOG("location id=%s", locationId.c_str());
    client_.start(
        tripAdviserDetailURL(locationId),
        [this](const std::optional<foundation::Dictionary>& reply) {
            // The delegate is looked up when the reply arrives, so clearing it in the meantime
            // silences the page. It is not retained and has to be cleared before it is destroyed.
            if (delegate_) delegate_->tripAdviserDetailWithResult(reply);
        },
        [this](const std::string& message) {
            if (delegate_) delegate_->tripAdviserDetailWithError(message);
        });
}

}  // namespace quorva
