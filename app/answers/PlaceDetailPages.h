#pragma once
// The details of one place for the place detail screens: the place-search
// service's details of a reference, and the travel guide's details of a
// location id. Each reply is a success whatever it holds; the screens read
// its status.

#include "app/answers/PlaceServiceClient.h"

namespace quorva {

class GooglePlaceDetailPageDelegate {
public:
    virtual ~GooglePlaceDetailPageDelegate() = default;
    virtual void googlePlaceDetailWithResult(const std::optional<foundation::Dictionary>& reply) = 0;
    virtual void googlePlaceDetailWithError(const std::string& message) = 0;
};

class GooglePlaceDetailPage {
public:
    // Not retained.
    void setDelegate(GooglePlaceDetailPageDelegate* delegate) { delegate_ = delegate; }
    void searchWithGooglePlaceDetail(const std::string& reference);
    void cancelAllRequestsInGooglePlaceDetail() { client_.cancel(); }
    const std::optional<foundation::Dictionary>& googlePlaceDetailParsedResult() const {
        return client_.parsedResult();
    }

private:
    GooglePlaceDetailPageDelegate* delegate_ = nullptr;
    PlaceServiceClient client_;
};

class TripAdviserDetailPageDelegate {
public:
    virtual ~TripAdviserDetailPageDelegate() = default;
    virtual void tripAdviserDetailWithResult(const std::optional<foundation::Dictionary>& reply) = 0;
    virtual void tripAdviserDetailWithError(const std::string& message) = 0;
};

class TripAdviserDetailPage {
public:
    // Not retained.
    void setDelegate(TripAdviserDetailPageDelegate* delegate) { delegate_ = delegate; }
    void searchWithTripAdviserDetail(const std::string& locationId);
    void cancelAllRequestsInTripAdviserDetail() { client_.cancel(); }
    const std::optional<foundation::Dictionary>& tripAdviserDetailParsedResult() const {
        return client_.parsedResult();
    }

private:
    TripAdviserDetailPageDelegate* delegate_ = nullptr;
    PlaceServiceClient client_;
};

}  // namespace quorva
