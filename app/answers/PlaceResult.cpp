/*
 * Turns one hit of any of the three services into the same set of fields, so that the screens, the
 * map and the sorting need not know each reply's layout. Each setter first reads what is peculiar
 * to its service, then hands the position to setCommonFields, which works out the distance text.
 * That text is the only form in which the distance is kept: subtitle, shownMiles and record all
 * start from it.
 */
#include "app/answers/PlaceResult.h"

#include "app/host/AppController.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StringUtils.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>

namespace quorva {

namespace {

// Nothing for a missing field or one of another type, so an odd hit leaves the member empty and
// the rest is still read.
std::optional<std::string> placeFieldString(const foundation::Value& value) {
    const std::string* text = value.string();
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<foundation::Array> placeFieldArray(const foundation::Value& value) {
    const foundation::Array* list = value.array();
    return list ? std::optional<foundation::Array>(*list) : std::nullopt;
}

// The bundle image for a rating, by its whole part (a missing rating is 0),
// never below lowest; nothing above 5.
std::optional<std::string> ratingImageName(const foundation::Value& rating, const char* format, int lowest) {
    // A 4.5 gives 4 and "stars_small_4.png". With lowest 1, a 0.5 truncates to 0 and is raised to
    // 1, giving "1.0-TripAdviser.gif". A 5.9 still counts as 5, while 6 has no image.
    const double whole = std::trunc(rating.doubleValue());
    // Written as a negated comparison so that a NaN is turned away too; it must not reach the cast
    // to int.
    if (!(whole <= 5)) return std::nullopt;
    return foundation::formatString(format, static_cast<int>(std::max(whole, static_cast<double>(lowest))));
}

}  // namespace

// The position comes in as two values because each service nests it differently. A caller that
// finds none passes empty values, which read as 0,0.
void PlaceResult::setCommonFields(const foundation::Dictionary& hit, std::string_view phoneKey,
                                  const foundation::Value& latitude, const foundation::Value& longitude) {
    tittle_ = hit.get("name").stringOr();
    rating_ = hit.get("rating");
    phoneNumber_ = hit.get(phoneKey).stringOr("Unavailable");
    // The services' positions are read at single precision, as the map takes them.
    placeLocation_ = location::Location{static_cast<float>(latitude.doubleValue()),
                                        static_cast<float>(longitude.doubleValue())};
    const std::optional<location::Location> device = AppController::shared().currentLocation();
    const double metres = device ? device->distanceFromLocation(*placeLocation_) : 0;
    // Rounded to one decimal: 4000 metres are 2.4855 miles and become "2.5 Miles". shownMiles
    // reads the number back, so it has to stay at the front of the text.
    distance_ = foundation::formatString("%.1f Miles", metres / kMetresPerMile);
}

void PlaceResult::setYelpResult(const foundation::Dictionary& business) {
    powerdBy_ = "yelp";
    subTittle_ = business.get("categories");
    categories_ = placeFieldArray(business.get("categories"));
    reviewCount_ = business.get("review_count");
    // The address lines and the coordinate both sit inside "location"; without that dictionary the
    // place keeps no address and its position falls back to 0,0.
    const foundation::Dictionary* place = business.get("location").dictionary();
    if (const foundation::Array* lines = place ? place->get("display_address").array() : nullptr) {
        for (const foundation::Value& line : *lines)
            if (const std::string* text = line.string()) address_.push_back(*text);
    }
    placeImageUrl_ = placeFieldString(business.get("image_url"));
    ratingImageUrl_ = placeFieldString(business.get("rating_img_url_small"));
    mobileUrl_ = placeFieldString(business.get("mobile_url"));
    const foundation::Dictionary* coordinate = place ? place->get("coordinate").dictionary() : nullptr;
    setCommonFields(business, "display_phone", coordinate ? coordinate->get("latitude") : foundation::Value(),
                    coordinate ? coordinate->get("longitude") : foundation::Value());
}

void PlaceResult::setGooglePlaceResult(const foundation::Dictionary& result) {
    powerdBy_ = "googlePlace";
    subTittle_ = result.get("types");
    categories_ = placeFieldArray(result.get("types"));
    if (const std::string* vicinity = result.get("vicinity").string()) address_.push_back(*vicinity);
    placeImageUrl_ = placeFieldString(result.get("icon"));
    ratingImageUrl_ = placeFieldString(result.get("rating_img_url_small"));
    // The rating picture is a bundle image, so it counts as loaded at once. A Yelp place stays
    // unloaded until setRatingPicture is called.
    ratingImage_ = ratingImageName(result.get("rating"), "stars_small_%d.png", 0);
    ratingImageLoaded_ = true;
    // The reference is what googlePlaceDetailURL takes to ask for this place's details.
    googlePlaceDeatilId_ = placeFieldString(result.get("reference"));
    const foundation::Dictionary* geometry = result.get("geometry").dictionary();
    const foundation::Dictionary* position = geometry ? geometry->get("location").dictionary() : nullptr;
    setCommonFields(result, "display_phone", position ? position->get("lat") : foundation::Value(),
                    position ? position->get("lng") : foundation::Value());
}

void PlaceResult::setTripAdviserResult(const foundation::Dictionary& item) {
    powerdBy_ = "tripAdviser";
    subTittle_ = item.get("category");
    if (item.get("category").isNull()) {
        categories_ = std::nullopt;
    } else {
        categories_->push_back(item.get("category"));
    }
    reviewCount_ = item.get("numReviews");
    if (const std::string* where = item.get("locationString").string()) address_.push_back(*where);
    // Asks for another size of the same picture by its name: "photo-t/a.jpg" becomes
    // "photo-l/a.jpg". A thumbnail without that part is used unchanged.
    if (const std::string* thumbnail = item.get("thumbnail").string())
        placeImageUrl_ = foundation::replacingOccurrences(*thumbnail, "photo-t", "photo-l");
    ratingImage_ = ratingImageName(item.get("rating"), "%d.0-TripAdviser.gif", 1);
    ratingImageLoaded_ = true;
    // The same member holds a location id here, and a reference for a Google place; powerdBy_
    // tells which of the two it is.
    googlePlaceDeatilId_ = placeFieldString(item.get("locationId"));
    tripAdviserImage_ = "SeekLoading.png";
    setCommonFields(item, "phone", item.get("latitude"), item.get("longitude"));
}

location::Location PlaceResult::coordinate() const {
    const location::Location position = placeLocation_.value_or(location::Location{});
    APP_LOG("%f %f", position.latitude, position.longitude);
    return position;
}

std::optional<std::string> PlaceResult::subtitle() const {
    if (!distance_) return std::nullopt;
    return "Distance : " + *distance_;
}

// strtod stops at the blank, so "2.5 Miles" gives 2.5; a place without a distance counts as 0 and
// sorts first.
double PlaceResult::shownMiles() const { return distance_ ? std::strtod(distance_->c_str(), nullptr) : 0; }

foundation::Dictionary PlaceResult::record() const {
    std::string lines;
    // The separator goes in only once there is text before it: "1 Main St" and "Springfield" give
    // "1 Main St, Springfield".
    for (const std::string& line : address_) lines += (lines.empty() ? "" : ", ") + line;
    return {{"name", tittle_}, {"address", lines}, {"distance", distance_.value_or("")}, {"phone", phoneNumber_}};
}

}  // namespace quorva
