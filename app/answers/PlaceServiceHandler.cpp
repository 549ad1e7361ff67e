/*
 * Answers a place question by asking three services at once and merging what they find.
 * askQuestion cleans the question, stores it in the query the three handlers share, and starts
 * them. Each handler reports back through one of two callbacks, which record the outcome and call
 * mergeResults. The merge does nothing until all three have reported; then it builds the places,
 * sorts them by distance, keeps the nearest and hands one answer to the delegate.
 */
#include "app/answers/PlaceServiceHandler.h"

#include "app/answers/IQuestionParserDelegate.h"
#include "app/answers/PlacesAnswer.h"
#include "app/host/AppController.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/PropertyList.h"
#include "Frameworks/foundation/StringUtils.h"

#include <algorithm>

namespace quorva {

namespace {

// A missing or unreadable list gives no phrases, and questions are then only cut at the markers
// and tidied.
std::vector<std::string> placeCleanerPhrases() {
    std::vector<std::string> phrases;
    const std::optional<std::string> path = foundation::Bundle::main().pathForResource("PlaceCleaner", "plist");
    const std::optional<foundation::Value> list = path ? foundation::propertyListReadFile(*path) : std::nullopt;
    const foundation::Dictionary* entries = list ? list->dictionary() : nullptr;
    if (!entries) return phrases;
    for (const auto& [key, phrase] : *entries)
        if (const std::string* text = phrase.string()) phrases.push_back(*text);
    return phrases;
}

// Only a reply whose status is "OK" contributes hits.
bool placeStatusIsOK(const foundation::Dictionary* holder) {
    return holder && holder->get("status").stringOr() == "OK";
}

}  // namespace

// The position is read once, here: every question put to this object searches around the same
// spot, even if the device has moved since.
PlaceServiceHandler::PlaceServiceHandler() : cleanPlaceInputArray_(placeCleanerPhrases()) {
    const location::Location position = AppController::shared().currentLocation().value_or(location::Location{});
    placeQuery_->lanAndLong = foundation::formatString("%f,%f", position.latitude, position.longitude);
}

void PlaceServiceHandler::askQuestion(const std::string& question) {
    placeQuery_->questionString = question;
    findPlaces();
}

void PlaceServiceHandler::findPlaces() {
    // The outcomes must be cleared before any handler starts, or a flag left from the previous
    // question would let the merge run too early.
    yelp_ = googlePlace_ = tripAdviser_ = ServiceOutcome{};
    placeQuery_->questionString = cleanPlaceInput(placeQuery_->questionString, cleanPlaceInputArray_);
    finalPlaceResults_.clear();
    // A handler that fails at once (offline) reports before the next starts:
    // the merge waits for all three either way.
    yelpServiceHandler_ = std::make_unique<YelpServiceHandler>();
    yelpServiceHandler_->setDelegate(this);
    yelpServiceHandler_->setYelpQuery(placeQuery_);
    googlePlaceServiceHandler_ = std::make_unique<GooglePlaceServiceHandler>();
    googlePlaceServiceHandler_->setQuery(placeQuery_);
    googlePlaceServiceHandler_->setDelegate(this);
    tripAdviserServiceHandler_ = std::make_unique<TripAdviserServiceHandler>();
    tripAdviserServiceHandler_->setQuery(placeQuery_);
    tripAdviserServiceHandler_->setDelegate(this);
    // Offline, all three report inside the calls below, and the third report delivers the answer.
    // The delegate may then let go of this object, so it is held until the last call has returned.
    const std::shared_ptr<PlaceServiceHandler> keepAlive = weak_from_this().lock();
    yelpServiceHandler_->yelpSearch();
    googlePlaceServiceHandler_->searchWithGooglePlace();
    tripAdviserServiceHandler_->searchWithTripAdviser();
}

// With the phrases "find " and "near me", "Find pizza near me at noon" becomes "pizza  at noon",
// is cut at " at " to "pizza " and keeps that one blank at the end. The text is in lower case
// before the phrases are removed, so a phrase with capitals does not match.
std::string PlaceServiceHandler::cleanPlaceInput(const std::string& text, const std::vector<std::string>& phrases) {
    std::string cleaned = foundation::lowercased(text);
    for (const std::string& phrase : phrases)
        if (!phrase.empty()) cleaned = foundation::replacingOccurrences(cleaned, phrase, "");
    // Each marker cuts what the one before it left: "coffee at work in town" becomes "coffee at
    // work", then "coffee". The blanks around a marker keep it from matching inside a word.
    for (const char* marker : {" in ", " at ", " from my "}) {
        const std::size_t at = cleaned.find(marker);
        if (at != std::string::npos) cleaned.resize(at);
    }
    // Runs of blanks left by the removals become one blank.
    std::string collapsed;
    collapsed.reserve(cleaned.size());
    for (const char c : cleaned)
        if (c != ' ' || collapsed.empty() || collapsed.back() != ' ') collapsed += c;
    return collapsed;
}

// Compares the rounded miles: places 4000 and 4050 metres away both show 2.5 and tie. The stable
// sort leaves ties in the order they were added, which is Yelp, travel guide, Google.
void PlaceServiceHandler::sortBasedOnDistance(std::vector<std::shared_ptr<PlaceResult>>& places) {
    std::stable_sort(places.begin(), places.end(),
                     [](const auto& a, const auto& b) { return a->shownMiles() < b->shownMiles(); });
}

void PlaceServiceHandler::didFindYelpResults(const foundation::Array& businesses) {
    APP_LOG("%s", "didFindYelpResults");
    yelp_.answered = true;
    yelpResults_ = businesses;
    mergeResults();
}

void PlaceServiceHandler::didFindYelpResultsWithError(const std::string& message) {
    APP_LOG("%s", "didFindYelpResultsWithError");
    // A failure also counts as an outcome, so one service that is down does not hold back what the
    // others found.
    yelp_.failed = true;
    yelpPlaceErrorMessage_ = message;
    mergeResults();
}

void PlaceServiceHandler::googlePlaceWithResult(const std::optional<foundation::Dictionary>& reply) {
    APP_LOG("%s", "googlePlaceWithResult");
    // Set even when the reply was no JSON object: the service has reported, and the merge simply
    // adds nothing for it.
    googlePlace_.answered = true;
    googlePlaceResults_ = reply;
    mergeResults();
}

void PlaceServiceHandler::googlePlaceWithError(const std::string& message) {
    APP_LOG("googlePlaceWithError = %s", message.c_str());
    googlePlace_.failed = true;
    googlePlaceErrorMessage_ = message;
    mergeResults();
}

void PlaceServiceHandler::tripAdviserWithResult(const std::optional<foundation::Dictionary>& reply) {
    APP_LOG("%s", "tripAdviserWithResult");
    tripAdviser_.answered = true;
    tripAdviserResults_ = reply;
    mergeResults();
}

void PlaceServiceHandler::tripAdviserWithError(const std::string& message) {
    APP_LOG("tripAdviserWithError = %s", message.c_str());
    tripAdviser_.failed = true;
    tripAdviserErrorMessage_ = message;
    mergeResults();
}

void PlaceServiceHandler::mergeResults() {
    APP_LOG("%s", "mergeResults");
    // Whichever report comes last gets past this line; the order of the three does not matter.
    if (!yelp_.done() || !googlePlace_.done() || !tripAdviser_.done()) return;
    // Takes the setter that suits the service, so the three loops share one way of building a
    // place. A hit that is not a dictionary is skipped.
    const auto add = [this](void (PlaceResult::*fill)(const foundation::Dictionary&), const foundation::Value& hit) {
        const foundation::Dictionary* fields = hit.dictionary();
        if (!fields) return;
        auto place = std::make_shared<PlaceResult>();
        ((*place).*fill)(*fields);
        finalPlaceResults_.push_back(std::move(place));
    };
    // The results of an earlier question are not cleared by findPlaces; the answered flag keeps
    // them out when the service failed this time.
    if (yelp_.answered)
        for (const foundation::Value& business : yelpResults_) add(&PlaceResult::setYelpResult, business);
    if (tripAdviser_.answered) {
        // The travel guide puts its status inside "metadata", whereas Google has it at the top
        // level of the reply.
        const foundation::Dictionary* metadata =
            tripAdviserResults_ ? tripAdviserResults_->get("metadata").dictionary() : nullptr;
        const foundation::Array* items = tripAdviserResults_ ? tripAdviserResults_->get("items").array() : nullptr;
        if (items && placeStatusIsOK(metadata)) {
            for (const foundation::Value& item : *items) {
                const foundation::Dictionary* fields = item.dictionary();
                // Without these fields the position would be read as 0,0 and the place given a
                // meaningless distance.
                if (fields && fields->contains("latitude") && fields->contains("longitude"))
                    add(&PlaceResult::setTripAdviserResult, item);
            }
        }
    }
    if (googlePlace_.answered && googlePlaceResults_ && placeStatusIsOK(&*googlePlaceResults_)) {
        if (const foundation::Array* results = googlePlaceResults_->get("results").array())
            for (const foundation::Value& result : *results) add(&PlaceResult::setGooglePlaceResult, result);
    }
    sortBasedOnDistance(finalPlaceResults_);
    // Cut only after sorting, so the farthest places go, whichever service they came from.
    if (finalPlaceResults_.size() > kMostPlaces) finalPlaceResults_.resize(kMostPlaces);

    auto answer = std::make_shared<PlacesAnswer>();
    // An empty list gets the same apology whether nothing was found or all three services failed;
    // the stored error messages are not part of the answer.
    answer->setAnswerString(finalPlaceResults_.empty() ? "Sorry, I couldn't find what you are looking for, nearby."
                                                       : "These are the nearest places i found");
    answer->setPlacesArray(finalPlaceResults_);
    // The delegate may release this object while it takes the answer, so it is held until the call
    // returns.
    const std::shared_ptr<PlaceServiceHandler> keepAlive = weak_from_this().lock();
    if (delegate_) delegate_->didParseResponseFromAPI(answer, Answer::placesAndMoviesAPI);
}

}  // namespace quorva
