/*
 * Builds canned replies for place, travel, movie and route services, as JSON, XML or KML. The
 * searches parse the caller's position and put their results at fixed offsets north of it, so the
 * results are near the device wherever it is. The search replies carry the references and ids that
 * the detail replies accept, so the two must change together. The functions share no state: a
 * reply depends only on the arguments.
 */
#include "tools/fakeservices/FakePlaceReplies.h"

#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/Log.h"

#include <cctype>
#include <cstdlib>

namespace quorva::fakeservices {

namespace {

struct FakePosition {
    double latitude = 0;
    double longitude = 0;
};

// Reads "LAT,LON": "37.4,-122.1" gives 37.4 and -122.1. Text that is not a number reads as 0, and
// without a comma right after the latitude the longitude stays 0, so bad input still gives a
// position instead of an error.
FakePosition fakePositionFrom(const std::string& text) {
    FakePosition position;
    char* end = nullptr;
    position.latitude = std::strtod(text.c_str(), &end);
    if (end && *end == ',') position.longitude = std::strtod(end + 1, nullptr);
    return position;
}

// A point this many degrees north of position (0.01 degrees is about 0.7 miles).
foundation::Dictionary fakeNorthOf(const FakePosition& position, double degrees, const char* latitudeKey,
                                   const char* longitudeKey) {
    // The caller names the keys because the services differ: "lat" and "lng" in one, "latitude"
    // and "longitude" in the others. The longitude is unchanged, so the point lies due north.
    return {{latitudeKey, position.latitude + degrees}, {longitudeKey, position.longitude}};
}

// The HTTP status is 200 even when the value describes a denial; a caller has to read the status
// inside the JSON.
FakeReply fakeJsonReply(const foundation::Value& value) { return {200, "application/json", foundation::jsonWrite(value)}; }

// "Blue Cafe" gives "blue-cafe": the place's name in its addresses.
std::string fakeSlug(const std::string& name) {
    std::string slug;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    for (const char c : name) slug += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return slug;
}

// "Blue Cafe" gives baseURL + "/pictures/places/blue-cafe.png", so a place's picture follows from
// its name alone.
std::string fakePlacePicture(const std::string& baseURL, const std::string& name) {
    return baseURL + "/pictures/places/" + fakeSlug(name) + ".png";
}


}  // namespace

FakeReply placeSearchReply(const std::string& location, bool hasKey, const std::string& baseURL) {
    if (!hasKey) return fakeJsonReply(foundation::Dictionary{{"status", "REQUEST_DENIED"}, {"results", foundation::Array{}}});
    const FakePosition here = fakePositionFrom(location);
    // The reference is the name behind "ref-", which placeDetailReply strips again to recover the
    // name; the prefix has to stay the same in both.
    const auto place = [&](const char* name, double degrees, const char* vicinity) {
        return foundation::Dictionary{{"name", name},
                                      {"vicinity", vicinity},
                                      {"rating", 4.5},
                                      {"reference", std::string("ref-") + name},
                                      {"icon", fakePlacePicture(baseURL, name)},
                                      {"geometry", foundation::Dictionary{{"location", fakeNorthOf(here, degrees, "lat", "lng")}}}};
    };
    // The farther place comes first: from latitude 37.4 the rows lie at 37.42 and 37.405, so the
    // reply is not sorted by distance.
    return fakeJsonReply(foundation::Dictionary{
        {"status", "OK"},
        {"results", foundation::Array{place("Corner Pizza", 0.02, "2 Main St"), place("Blue Cafe", 0.005, "1 Main St")}}});
}

FakeReply travelGuideReply(const std::string& location, bool hasKey, const std::string& baseURL) {
    if (!hasKey) return fakeJsonReply(foundation::Dictionary{{"metadata", foundation::Dictionary{{"status", "DENIED"}}}});
    foundation::Dictionary item = fakeNorthOf(fakePositionFrom(location), 0.01, "latitude", "longitude");
    item.set("name", "Harbour Inn");
    item.set("locationString", "Harbour Road");
    item.set("rating", 4);
    // travelGuideDetailReply answers only this id, and numReviews matches the two reviews it
    // returns. The count is a string here while the rating is a number.
    item.set("locationId", "1001");
    item.set("numReviews", "2");
    item.set("category", "Hotel");
    item.set("thumbnail", baseURL + "/pictures/photo-t/harbour-inn.png");
    return fakeJsonReply(foundation::Dictionary{{"metadata", foundation::Dictionary{{"status", "OK"}}},
                                                {"items", foundation::Array{item}}});
}

FakeReply localSearchReply(const std::string& ll, const std::string& authorization, const std::string& baseURL) {
    // The header must use the OAuth scheme and hold a signature field. The signature's value is
    // not computed or compared, so the fake needs no shared secret. Unlike the key checks of the
    // other services, a refusal here is an HTTP 400.
    if (!authorization.starts_with("OAuth ") || authorization.find("oauth_signature=") == std::string::npos) {
        return {400, "application/json",
                foundation::jsonWrite(foundation::Dictionary{
                    {"error", foundation::Dictionary{{"id", "INVALID_SIGNATURE"}, {"text", "Signature was invalid"}}}})};
    }
    // The coordinate sits inside the location beside the address, 0.015 degrees north of ll:
    // latitude 37.4 gives 37.415.
    const foundation::Dictionary location{
        {"display_address", foundation::Array{"3 Main St"}},
        {"coordinate", fakeNorthOf(fakePositionFrom(ll), 0.015, "latitude", "longitude")}};
    // The rating and the number in the rating picture's address have to agree, as both describe
    // the same 4 stars. Each category is a pair of its own, hence the array within an array.
    return fakeJsonReply(foundation::Dictionary{
        {"businesses", foundation::Array{foundation::Dictionary{
                           {"name", "Green Deli"},
                           {"display_phone", "+1-555-0100"},
                           {"location", location},
                           {"categories", foundation::Array{foundation::Array{"Delis", "delis"}}},
                           {"review_count", 12},
                           {"rating", 4},
                           {"image_url", fakePlacePicture(baseURL, "Green Deli")},
                           {"rating_img_url_small", baseURL + "/pictures/rating/4.png"},
                           {"mobile_url", baseURL + "/biz/green-deli"}}}}});
}

FakeReply placeDetailReply(const std::string& reference, bool hasKey, const std::string& baseURL) {
    if (!hasKey) return fakeJsonReply(foundation::Dictionary{{"status", "REQUEST_DENIED"}});
    if (!reference.starts_with("ref-")) return fakeJsonReply(foundation::Dictionary{{"status", "NOT_FOUND"}});
    // Drops the 4 characters of "ref-": "ref-Blue Cafe" gives "Blue Cafe", and its web site ends
    // in "/places/blue-cafe". The name is not looked up, so a new place in the search needs no
    // change here.
    const std::string name = reference.substr(4);
    return fakeJsonReply(foundation::Dictionary{
        {"status", "OK"},
        {"result", foundation::Dictionary{{"name", name},
                                          {"international_phone_number", "+1 650-555-0123"},
                                          {"formatted_address", "Main St, Mountain View, CA"},
                                          {"website", baseURL + "/places/" + fakeSlug(name)}}}});
}

FakeReply travelGuideDetailReply(const std::string& locationId, bool hasKey, const std::string& baseURL) {
    // A missing key and an unknown id get the same NOT_FOUND reply, so a caller cannot tell them
    // apart.
    if (!hasKey || locationId != "1001")
        return fakeJsonReply(foundation::Dictionary{{"metadata", foundation::Dictionary{{"status", "NOT_FOUND"}}}});
    const auto review = [](const char* author, const char* title, const char* summary, const char* date, int rating) {
        return foundation::Dictionary{
            {"author", author}, {"title", title}, {"summary", summary}, {"date", date}, {"rating", rating}};
    };
    // Here "items" is a single dictionary, while the map search returns an array under the same
    // key; a reader must handle the two replies differently.
    return fakeJsonReply(foundation::Dictionary{
        {"metadata", foundation::Dictionary{{"status", "OK"}}},
        {"items",
         foundation::Dictionary{
             {"photo", foundation::Dictionary{{"150x150", baseURL + "/pictures/photo-l/harbour-inn.png"}}},
             {"address", "Harbour Road 1, Mountain View"},
             {"reviews", foundation::Array{review("Ann", "Sea view", "Quiet rooms over the water & a kind welcome.",
                                                  "2012-05-01", 5),
                                           review("Bob", "Busy", "Long wait at breakfast.", "2012-04-02", 3)}},
             {"webUrl", baseURL + "/travel/harbour-inn"}}}});
}

// The results run from the town to the country, so a reader that wants the town has to pick by the
// locality type or take the first.
FakeReply geocodingReply() {
    return {200, "application/xml",
            "<GeocodeResponse><status>OK</status>"
            "<result><type>locality</type><type>political</type>"
            "<formatted_address>Mountain View, CA, USA</formatted_address></result>"
            "<result><type>country</type><type>political</type>"
            "<formatted_address>United States</formatted_address></result></GeocodeResponse>"};
}

// The values sit in data attributes and the elements have no text, so a parser has to read
// attributes.
FakeReply movieShowtimesReply() {
    return {200, "application/xml",
            "<xml_api_reply><movies>"
            "<movie><title data=\"Up\"/><genre data=\"Animation\"/><num_reviews data=\"12\"/></movie>"
            "<movie><title data=\"Heat\"/><genre data=\"Crime\"/><num_reviews data=\"3\"/></movie>"
            "</movies></xml_api_reply>"};
}

FakeReply directionsReply(const std::string& start, const std::string& destination) {
    const FakePosition from = fakePositionFrom(start);
    const FakePosition to = fakePositionFrom(destination);
    // KML puts longitude before latitude, the reverse of the input. A start of "37.4,-122.1" is
    // written as "-122.100000,37.400000".
    return {200, "application/vnd.google-earth.kml+xml",
            foundation::formatString("<kml><Document><Placemark><name>Route</name><LineString><coordinates>"
                                     "%f,%f %f,%f</coordinates></LineString></Placemark></Document></kml>",
                                     from.longitude, from.latitude, to.longitude, to.latitude)};
}

}  // namespace quorva::fakeservices
