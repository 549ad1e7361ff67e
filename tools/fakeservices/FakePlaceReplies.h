#pragma once
// The fake replies of the place, movie and route services: a couple of
// places a short walk north of wherever the device is, with pictures and
// details the fakes serve at baseURL, one town with two movies, and a
// straight route.

#include "tools/fakeservices/FakeServiceReplies.h"

#include <string>

namespace quorva::fakeservices {

// Place search: two places near location ("LAT,LON"); a request without a
// key is denied inside the reply, as the service does.
FakeReply placeSearchReply(const std::string& location, bool hasKey, const std::string& baseURL);
// Travel guide map search: one place near the location path segment.
FakeReply travelGuideReply(const std::string& location, bool hasKey, const std::string& baseURL);
// Local search: one business near ll; refused without an OAuth signature.
FakeReply localSearchReply(const std::string& ll, const std::string& authorization, const std::string& baseURL);
// Place details of a reference the place search gave ("ref-<name>"):
// phone, address and web site; any other reference is NOT_FOUND.
FakeReply placeDetailReply(const std::string& reference, bool hasKey, const std::string& baseURL);
// Travel guide details of the one place it finds (location id "1001"): a
// photo, the address, two reviews and the web page.
FakeReply travelGuideDetailReply(const std::string& locationId, bool hasKey, const std::string& baseURL);
// Geocoding: every position lies in Mountain View.
FakeReply geocodingReply();
// Movie showtimes: two movies, whatever the town.
FakeReply movieShowtimesReply();
// Directions: a straight line from saddr to daddr as KML.
FakeReply directionsReply(const std::string& start, const std::string& destination);

}  // namespace quorva::fakeservices
