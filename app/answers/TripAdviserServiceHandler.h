#pragma once
// Searches the travel guide's map around the query's position for the
// query's words. Every reply is a success, whatever its status: the place
// search reads the reply's metadata status itself.

#include "app/answers/PlaceQuery.h"
#include "app/answers/PlaceServiceClient.h"

#include <memory>

namespace quorva {

class TripAdviserDelegate {
public:
    virtual ~TripAdviserDelegate() = default;
    // reply is nothing when the service sent no JSON object.
    virtual void tripAdviserWithResult(const std::optional<foundation::Dictionary>& reply) = 0;
    virtual void tripAdviserWithError(const std::string& message) = 0;
};

class TripAdviserServiceHandler {
public:
    void setQuery(std::shared_ptr<const PlaceQuery> query) { query_ = std::move(query); }
    // Not retained.
    void setDelegate(TripAdviserDelegate* delegate) { delegate_ = delegate; }
    void searchWithTripAdviser();
    void cancelAllRequestsInTripAdviser() { client_.cancel(); }
    const std::optional<foundation::Dictionary>& tripAdviserParsedResult() const { return client_.parsedResult(); }

private:
    std::shared_ptr<const PlaceQuery> query_;
    TripAdviserDelegate* delegate_ = nullptr;
    PlaceServiceClient client_;
};

}  // namespace quorva
