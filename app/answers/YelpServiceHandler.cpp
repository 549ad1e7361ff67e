/*
 * Runs one business search at a time and hands the delegate either a non-empty list or a failure
 * message. yelpSearch checks the connection and the query's words, builds the address and starts a
 * signed request, whose callback passes the body to connectionDidFinish. That method tells a
 * missing body, an error page, a service error and an empty list apart before it reports success.
 * The query has to be set before yelpSearch, which reads it directly.
 */
#include "app/answers/YelpServiceHandler.h"

#include "app/answers/PlaceServiceAddresses.h"
#include "app/answers/PlaceServiceClient.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/OAuth1Signer.h"
#include "Frameworks/foundation/StringUtils.h"

namespace quorva {

namespace {

constexpr std::string_view kYelpTermSeparators = "-/:;()<>{}|+_'*%~$@\"!?.&";

// The signed request, or nothing when the service or its OAuth values are missing.
std::optional<foundation::URLRequest> signedYelpRequest(const std::optional<std::string>& url) {
    using foundation::DeploymentSettings;
    const std::shared_ptr<const DeploymentSettings> settings = DeploymentSettings::current();
    const auto value = [&](const char* key) { return settings->value(DeploymentSettings::kLocalSearch, key); };
    const std::optional<std::string> consumerKey = value(DeploymentSettings::kConsumerKey);
    const std::optional<std::string> consumerSecret = value(DeploymentSettings::kConsumerSecret);
    const std::optional<std::string> token = value(DeploymentSettings::kToken);
    const std::optional<std::string> tokenSecret = value(DeploymentSettings::kTokenSecret);
    if (!url || !consumerKey || !consumerSecret || !token || !tokenSecret) return std::nullopt;
    foundation::URLRequest request(*url, foundation::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 10);
    // Signing comes last because an OAuth 1 signature covers the address and its query parameters;
    // a change to either afterwards would invalidate it.
    const foundation::OAuth1Signer signer({*consumerKey, *consumerSecret, *token, *tokenSecret});
    if (!signer.sign(request)) return std::nullopt;
    return request;
}

}  // namespace

// Replaces each separator with one blank, so the length stays the same: "bar/grill?" becomes "bar
// grill ". An apostrophe is a separator too, so "Joe's" becomes "Joe s".
std::string YelpServiceHandler::searchTerm(const std::string& question) {
    std::string term = question;
    for (char& c : term)
        if (kYelpTermSeparators.find(c) != std::string_view::npos) c = ' ';
    return term;
}

void YelpServiceHandler::yelpSearch() {
    // Old results and the old request go first, so yelpResults() is empty after an early return
    // and while the new search is under way.
    yelpResults_.clear();
    yelpServiceConnection_.reset();
    if (!placeServicesAreReachable()) {
        APP_LOG("%s", "showAlertForNoInternetConnection");
        reportFailure("No Internet Connection");
        return;
    }
    APP_LOG("%s", "connectedToInternet");
    const std::string term = searchTerm(yelpQuery_->questionString);
    // A question made up of separators, such as "?!", is only blanks by now and ends here without
    // a request.
    if (foundation::trimming(term, foundation::CharacterSet::WhitespaceAndNewlines).empty()) {
        reportFailure("INVALID_SIGNATURE");
        return;
    }
    const std::optional<std::string> url = yelpSearchURL(term, yelpQuery_->lanAndLong);
    APP_LOG("urlString = %s ", url.value_or("(null)").c_str());
    yelpServiceConnection_ = foundation::WebServiceRequest::start(
        signedYelpRequest(url), [this](std::optional<foundation::Data> body) { connectionDidFinish(body); });
}

void YelpServiceHandler::connectionDidFinish(const std::optional<foundation::Data>& body) {
    if (!body) {
        reportFailure("No result from yelp");
        return;
    }
    const std::string text(body->begin(), body->end());
    // This test precedes the JSON parse because an error page is not JSON and would otherwise end
    // up as "No result found".
    if (text.empty() || text.find("400 Bad Request") != std::string::npos) {
        APP_LOG("%s", "400 Bad Request");
        reportFailure("400 Bad Request");
        return;
    }
    // A body that does not parse, or whose top level is not an object, leaves object null; it then
    // skips the error branch and is reported as "No result found".
    const std::optional<foundation::Value> reply = foundation::jsonParse(text);
    const foundation::Dictionary* object = reply ? reply->dictionary() : nullptr;
    const foundation::Dictionary* error = object ? object->get("error").dictionary() : nullptr;
    if (error) {
        APP_LOG("jsonDict = %s", foundation::jsonWrite(*reply).c_str());
        // The service names the offending parameter inside the error; older
        // replies put it beside the error.
        const std::string field = error->get("field").stringOr(object->get("field").stringOr());
        const std::string id = error->get("id").stringOr();
        // An "INVALID_PARAMETER" about "ll" is reported as "UNSPECIFIED_LOCATION", while the same
        // id about another field, say "term", is passed on unchanged.
        const bool locationRejected = id == "INVALID_PARAMETER" && (field == "ll" || field == "location" || field == "cll");
        reportFailure(locationRejected ? "UNSPECIFIED_LOCATION" : id);
        return;
    }
    const foundation::Array* businesses = object ? object->get("businesses").array() : nullptr;
    yelpResults_ = businesses ? *businesses : foundation::Array{};
    if (yelpResults_.empty()) {
        reportFailure("No result found");
        return;
    }
    // The delegate gets an Array of its own rather than yelpResults_ itself, which the next
    // yelpSearch clears.
    if (delegate_) delegate_->didFindYelpResults(foundation::Array(yelpResults_));
}

// yelpResults_ is empty whenever this runs, so a failure never stands beside businesses from an
// earlier search.
void YelpServiceHandler::reportFailure(const std::string& message) {
    if (delegate_) delegate_->didFindYelpResultsWithError(message);
}

}  // namespace quorva
