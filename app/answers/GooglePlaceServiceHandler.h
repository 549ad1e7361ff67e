#pragma once
// Searches the place-search service for the query's words within 5 km of
// the query's position. Every reply is a success, whatever its status: the
// place search reads the status itself.

#include "app/answers/PlaceQuery.h"
#include "app/answers/PlaceServiceClient.h"

#include <memory>

namespace quorva {

class GooglePlaceDelegate {
public:
    virtual ~GooglePlaceDelegate() = default;
    // reply is nothing when the service sent no JSON object.
    virtual void googlePlaceWithResult(const std::optional<foundation::Dictionary>& reply) = 0;
    virtual void googlePlaceWithError(const std::string& message) = 0;
};

class GooglePlaceServiceHandler {
public:
    void setQuery(std::shared_ptr<const PlaceQuery> query) { query_ = std::move(query); }
    // Not retained.
    void setDelegate(GooglePlaceDelegate* delegate) { delegate_ = delegate; }
    void searchWithGooglePlace();
    void cancelAllRequestsInGooglePlace() { client_.cancel(); }
    const std::optional<foundation::Dictionary>& googlePlaceParsedResult() const { return client_.parsedResult(); }

private:
    std::shared_ptr<const PlaceQuery> query_;
    GooglePlaceDelegate* delegate_ = nullptr;
    PlaceServiceClient client_;
};

}  // namespace quorva
