#pragma once
// The addresses of the place services' requests. Every value is escaped
// once, as UTF-8: a query value as a query component, a value in the path as
// a path segment (so the position keeps its ","). Nothing without the
// service's host and, where it needs one, its key.

#include "app/answers/PlaceQuery.h"

#include <optional>
#include <string>

namespace quorva {

std::optional<std::string> googlePlaceSearchURL(const PlaceQuery& query);
std::optional<std::string> googlePlaceDetailURL(const std::string& reference);
std::optional<std::string> tripAdviserSearchURL(const PlaceQuery& query);
std::optional<std::string> tripAdviserDetailURL(const std::string& locationId);
// The term as the local search gets it; the position is the query's.
std::optional<std::string> yelpSearchURL(const std::string& term, const std::string& lanAndLong);

}  // namespace quorva
