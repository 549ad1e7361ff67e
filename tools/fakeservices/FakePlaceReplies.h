#pragma once
// The fake replies of the place, movie and route services: a couple of
// places a short walk north of wherever the device is, one town with two
// movies, and a straight route.

#include "tools/fakeservices/FakeServiceReplies.h"

#include <string>

namespace quorva::fakeservices {

// Place search: two places near location ("LAT,LON"); a request without a
// key is denied inside the reply, as the service does.
FakeReply placeSearchReply(const std::string& location, bool hasKey);
// Travel guide map search: one place near the location path segment.
FakeReply travelGuideReply(const std::string& location, bool hasKey);
// Local search: one business near ll; refused without an OAuth signature.
FakeReply localSearchReply(const std::string& ll, const std::string& authorization);
// Geocoding: every position lies in Mountain View.
FakeReply geocodingReply();
// Movie showtimes: two movies, whatever the town.
FakeReply movieShowtimesReply();
// Directions: a straight line from saddr to daddr as KML.
FakeReply directionsReply(const std::string& start, const std::string& destination);

}  // namespace quorva::fakeservices
