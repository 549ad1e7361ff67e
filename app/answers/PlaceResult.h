#pragma once
// One place found by one of the three place services, as the result screens
// and the map show it. Each setter takes one hit of its service's reply; the
// distance is worked out from the device's location fix when the hit's
// position is read (0 without a fix).

#include "Frameworks/foundation/Value.h"
#include "Frameworks/location/Location.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Image;
}

namespace quorva {

class PlaceResult final : public foundation::AnyObject {
public:
    static constexpr double kMetresPerMile = 1609.344;

    void setYelpResult(const foundation::Dictionary& business);
    void setGooglePlaceResult(const foundation::Dictionary& result);
    void setTripAdviserResult(const foundation::Dictionary& item);

    // The map annotation: the place's position (0,0 without one), its name,
    // and "Distance : <distance>" (nothing without a distance).
    location::Location coordinate() const;
    const std::string& title() const { return tittle_; }
    std::optional<std::string> subtitle() const;

    // The one-decimal miles the distance shows; places sort by it.
    double shownMiles() const;
    // What the result screens show of it: "name", "address" (its lines
    // joined), "distance" and "phone".
    foundation::Dictionary record() const;

    const std::string& powerdBy() const { return powerdBy_; }
    const std::string& tittle() const { return tittle_; }
    const foundation::Value& subTittle() const { return subTittle_; }
    const std::optional<foundation::Array>& categories() const { return categories_; }
    const foundation::Value& rating() const { return rating_; }
    const foundation::Value& reviewCount() const { return reviewCount_; }
    const std::optional<std::string>& distance() const { return distance_; }
    const std::vector<std::string>& address() const { return address_; }
    const std::string& PhoneNumber() const { return phoneNumber_; }
    const std::optional<std::string>& placeImageUrl() const { return placeImageUrl_; }
    const std::optional<std::string>& ratingImageUrl() const { return ratingImageUrl_; }
    // The bundle image of the rating; nothing for Yelp (the list loads it
    // from ratingImageUrl) and for ratings above 5.
    const std::optional<std::string>& ratingImage() const { return ratingImage_; }
    bool ratingImageLoaded() const { return ratingImageLoaded_; }
    // Pictures the result screens fetched or chose, kept with the place so a
    // row shown again and the detail page find them.
    const std::shared_ptr<ui::Image>& placeImage() const { return placeImage_; }
    void setPlaceImage(std::shared_ptr<ui::Image> picture) { placeImage_ = std::move(picture); }
    // The downloaded rating picture (Yelp); the others name a bundle one.
    const std::shared_ptr<ui::Image>& ratingPicture() const { return ratingPicture_; }
    void setRatingPicture(std::shared_ptr<ui::Image> picture) {
        ratingPicture_ = std::move(picture);
        ratingImageLoaded_ = true;
    }
    bool placeImageLoaded() const { return placeImageLoaded_; }
    void setPlaceImageLoaded(bool loaded) { placeImageLoaded_ = loaded; }
    const std::optional<std::string>& googlePlaceDeatilId() const { return googlePlaceDeatilId_; }
    const std::optional<std::string>& mobileUrl() const { return mobileUrl_; }
    const std::optional<location::Location>& placeLocation() const { return placeLocation_; }
    const std::optional<std::string>& tripAdviserImage() const { return tripAdviserImage_; }
    // The travel guide's picture as the detail page last drew it.
    const std::shared_ptr<ui::Image>& tripAdviserPicture() const { return tripAdviserPicture_; }
    void setTripAdviserPicture(std::shared_ptr<ui::Image> picture) { tripAdviserPicture_ = std::move(picture); }
    bool tripAdviserImageLoaded() const { return tripAdviserImageLoaded_; }
    void setTripAdviserImageLoaded(bool loaded) { tripAdviserImageLoaded_ = loaded; }
    const std::optional<std::string>& tripAdviserImageUrl() const { return tripAdviserImageUrl_; }
    void setTripAdviserImageUrl(std::optional<std::string> url) { tripAdviserImageUrl_ = std::move(url); }
    const std::optional<foundation::Dictionary>& moreFromGooglePlaceRef() const { return moreFromGooglePlaceRef_; }
    void setMoreFromGooglePlaceRef(std::optional<foundation::Dictionary> details) {
        moreFromGooglePlaceRef_ = std::move(details);
    }
    bool finishDetaileRequest() const { return finishDetaileRequest_; }
    void setFinishDetaileRequest(bool finished) { finishDetaileRequest_ = finished; }
    const std::optional<std::string>& yelpMoreReviewsLink() const { return yelpMoreReviewsLink_; }

private:
    // The hit's name, rating, phone and position: read alike by every service.
    void setCommonFields(const foundation::Dictionary& hit, std::string_view phoneKey, const foundation::Value& latitude,
                         const foundation::Value& longitude);

    std::string powerdBy_;
    std::string tittle_;
    foundation::Value subTittle_;
    std::optional<foundation::Array> categories_ = foundation::Array{};
    foundation::Value rating_;
    foundation::Value reviewCount_;
    std::optional<std::string> distance_;
    std::vector<std::string> address_;
    std::string phoneNumber_;
    std::optional<std::string> placeImageUrl_;
    std::optional<std::string> ratingImageUrl_;
    std::optional<std::string> ratingImage_;
    bool ratingImageLoaded_ = false;
    bool placeImageLoaded_ = false;
    std::shared_ptr<ui::Image> placeImage_;
    std::shared_ptr<ui::Image> ratingPicture_;
    std::optional<std::string> googlePlaceDeatilId_;
    std::optional<std::string> mobileUrl_;
    std::optional<location::Location> placeLocation_;
    std::optional<std::string> tripAdviserImage_;
    bool tripAdviserImageLoaded_ = false;
    std::shared_ptr<ui::Image> tripAdviserPicture_;
    std::optional<std::string> tripAdviserImageUrl_;
    std::optional<foundation::Dictionary> moreFromGooglePlaceRef_;
    bool finishDetaileRequest_ = false;
    std::optional<std::string> yelpMoreReviewsLink_;
};

}  // namespace quorva
