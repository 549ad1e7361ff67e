#include "tools/fakeservices/FakePlaceReplies.h"

#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/Log.h"

#include <cstdlib>

namespace quorva::fakeservices {

namespace {

struct FakePosition {
    double latitude = 0;
    double longitude = 0;
};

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
    return {{latitudeKey, position.latitude + degrees}, {longitudeKey, position.longitude}};
}

FakeReply fakeJsonReply(const foundation::Value& value) { return {200, "application/json", foundation::jsonWrite(value)}; }

}  // namespace

FakeReply placeSearchReply(const std::string& location, bool hasKey) {
    if (!hasKey) return fakeJsonReply(foundation::Dictionary{{"status", "REQUEST_DENIED"}, {"results", foundation::Array{}}});
    const FakePosition here = fakePositionFrom(location);
    const auto place = [&](const char* name, double degrees, const char* vicinity) {
        return foundation::Dictionary{{"name", name},
                                      {"vicinity", vicinity},
                                      {"rating", 4.5},
                                      {"reference", std::string("ref-") + name},
                                      {"geometry", foundation::Dictionary{{"location", fakeNorthOf(here, degrees, "lat", "lng")}}}};
    };
    return fakeJsonReply(foundation::Dictionary{
        {"status", "OK"},
        {"results", foundation::Array{place("Corner Pizza", 0.02, "2 Main St"), place("Blue Cafe", 0.005, "1 Main St")}}});
}

FakeReply travelGuideReply(const std::string& location, bool hasKey) {
    if (!hasKey) return fakeJsonReply(foundation::Dictionary{{"metadata", foundation::Dictionary{{"status", "DENIED"}}}});
    foundation::Dictionary item = fakeNorthOf(fakePositionFrom(location), 0.01, "latitude", "longitude");
    item.set("name", "Harbour Inn");
    item.set("locationString", "Harbour Road");
    item.set("rating", 4);
    item.set("locationId", "1001");
    return fakeJsonReply(foundation::Dictionary{{"metadata", foundation::Dictionary{{"status", "OK"}}},
                                                {"items", foundation::Array{item}}});
}

FakeReply localSearchReply(const std::string& ll, const std::string& authorization) {
    if (!authorization.starts_with("OAuth ") || authorization.find("oauth_signature=") == std::string::npos) {
        return {400, "application/json",
                foundation::jsonWrite(foundation::Dictionary{
                    {"error", foundation::Dictionary{{"id", "INVALID_SIGNATURE"}, {"text", "Signature was invalid"}}}})};
    }
    const foundation::Dictionary location{
        {"display_address", foundation::Array{"3 Main St"}},
        {"coordinate", fakeNorthOf(fakePositionFrom(ll), 0.015, "latitude", "longitude")}};
    return fakeJsonReply(foundation::Dictionary{
        {"businesses", foundation::Array{foundation::Dictionary{
                           {"name", "Green Deli"}, {"display_phone", "+1-555-0100"}, {"location", location}}}}});
}

FakeReply geocodingReply() {
    return {200, "application/xml",
            "<GeocodeResponse><status>OK</status>"
            "<result><type>locality</type><type>political</type>"
            "<formatted_address>Mountain View, CA, USA</formatted_address></result>"
            "<result><type>country</type><type>political</type>"
            "<formatted_address>United States</formatted_address></result></GeocodeResponse>"};
}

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
    return {200, "application/vnd.google-earth.kml+xml",
            foundation::formatString("<kml><Document><Placemark><name>Route</name><LineString><coordinates>"
                                     "%f,%f %f,%f</coordinates></LineString></Placemark></Document></kml>",
                                     from.longitude, from.latitude, to.longitude, to.latitude)};
}

}  // namespace quorva::fakeservices
