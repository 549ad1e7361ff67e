/*
 * Builds the request addresses from the deployment settings and the caller's values. The services
 * that need a key go through keyedServiceURL, which finds and escapes the key and lets a small
 * function place it in the path; the local search needs only its host. A missing address is passed
 * on as nothing, which PlaceServiceClient::start reports as a failed connection.
 */
#include "app/answers/PlaceServiceAddresses.h"

#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/PercentEscape.h"
#include "Frameworks/foundation/StringUtils.h"

namespace quorva {

namespace {

using foundation::DeploymentSettings;

// Escapes the comma as well: "51.500000,-0.120000" becomes "51.500000%2C-0.120000".
std::string placeQueryComponent(std::string_view value) { return foundation::percentEscapeAllButUnreserved(value); }

// host + path(key), or nothing when the service lacks its host or key.
template <class PathWithKey>
std::optional<std::string> keyedServiceURL(const char* service, PathWithKey pathWithKey) {
    // Held for the whole call, so key and host come from the same settings object.
    const std::shared_ptr<const DeploymentSettings> settings = DeploymentSettings::current();
    const std::optional<std::string> key = settings->value(service, DeploymentSettings::kKey);
    if (!key) return std::nullopt;
    // The key is already escaped when pathWithKey receives it; escaping it again there would turn
    // each "%" into "%25".
    return settings->serviceURL(service, pathWithKey(placeQueryComponent(*key)));
}

}  // namespace

std::optional<std::string> googlePlaceSearchURL(const PlaceQuery& query) {
    return keyedServiceURL(DeploymentSettings::kPlaceSearch, [&](const std::string& key) {
        // The question is put in lower case and then escaped: "Thai Food" is sent as
        // "thai%20food".
        return "/maps/api/place/search/json?location=" + placeQueryComponent(query.lanAndLong) +
               "&radius=5000&keyword=" + placeQueryComponent(foundation::lowercased(query.questionString)) +
               "&sensor=false&key=" + key;
    });
}

std::optional<std::string> googlePlaceDetailURL(const std::string& reference) {
    return keyedServiceURL(DeploymentSettings::kPlaceSearch, [&](const std::string& key) {
        return "/maps/api/place/details/json?reference=" + placeQueryComponent(reference) + "&sensor=true&key=" + key;
    });
}

std::optional<std::string> tripAdviserSearchURL(const PlaceQuery& query) {
    return keyedServiceURL(DeploymentSettings::kTravelGuide, [&](const std::string& key) {
        // The position is a path segment here, not a query value, hence the other escaping
        // function.
        return "/api/mobex/1.1/map/" + foundation::percentEscapePathSegment(query.lanAndLong) +
               "?q=" + placeQueryComponent(foundation::lowercased(query.questionString)) + "&key=" + key;
    });
}

std::optional<std::string> tripAdviserDetailURL(const std::string& locationId) {
    return keyedServiceURL(DeploymentSettings::kTravelGuide, [&](const std::string& key) {
        return "/api/mobex/1.1/location/" + foundation::percentEscapePathSegment(locationId) + "?key=" + key;
    });
}

// Unlike the two searches above, the term is not put in lower case here; the caller passes it as
// it should be sent.
std::optional<std::string> yelpSearchURL(const std::string& term, const std::string& lanAndLong) {
    return DeploymentSettings::current()->serviceURL(
        DeploymentSettings::kLocalSearch,
        "/v2/search?term=" + placeQueryComponent(term) + "&ll=" + placeQueryComponent(lanAndLong) + "&sort=0");
}

}  // namespace quorva
