/*
 * Joins two asynchronous steps, a town lookup and a showtimes request, and turns the XML reply
 * into a MovieAnswer. Each of the two entry points stores its own input and tests for the other's
 * before it starts the request. The XML callbacks share the movie being gathered and the list of
 * finished ones, from which the answer is built after parsing. Success and failure alike end in
 * report().
 */
#include "app/answers/GoogleNearestMovieParser.h"

#include "app/answers/IQuestionParserDelegate.h"
#include "app/answers/MovieAnswer.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/PercentEscape.h"
#include "Frameworks/foundation/XMLParser.h"

namespace quorva {

GoogleNearestMovieParser::GoogleNearestMovieParser(const std::optional<location::Location>& location)
    : geocoder_(std::make_unique<ZandrelGeocoder>(this, location)) {}

void GoogleNearestMovieParser::askQuestion(const std::string& question) {
    // The words themselves are not sent to the service; having them stored is what tells
    // didFindLocation() that the request may start.
    queryString_ = question;
    if (locationString_) initiateRequest();
}

void GoogleNearestMovieParser::didFindLocation(const std::optional<std::string>& address) {
    APP_LOG("Location found : %s", address.value_or("(null)").c_str());
    if (!address) {
        locationString_.reset();
        report(nullptr);
        return;
    }
    // Blanks become %20 as the service expects; anything that could end the
    // value or start another parameter is escaped too.
    locationString_ = foundation::percentEscapeQueryValue(*address);
    if (queryString_) initiateRequest();
}

// Needs locationString_ to be set, since it is dereferenced below: askQuestion() tests it and
// didFindLocation() has just filled it.
void GoogleNearestMovieParser::initiateRequest() {
    movies_.clear();
    connection_ = foundation::WebServiceRequest::start(
        foundation::DeploymentSettings::current()->serviceURL(foundation::DeploymentSettings::kMovieShowtimes,
                                                              "/ig/api?movies=" + *locationString_),
        [this](std::optional<foundation::Data> body) { connectionDidFinish(body); });
}

void GoogleNearestMovieParser::connectionDidFinish(const std::optional<foundation::Data>& body) {
    if (!body) {
        report(nullptr);
        return;
    }
    APP_LOG("Movies response %s", std::string(body->begin(), body->end()).c_str());
    foundation::XMLParser parser(*body);
    parser.setDelegate(this);
    parser.parse();
    // A reply that yields no movies still gives an answer, with an empty list; a null answer is
    // kept for a failed lookup or request.
    auto answer = std::make_shared<MovieAnswer>();
    answer->setAnswerString("The following movies are playing locally...");
    answer->setMovieResults(movies_);
    report(answer);
}

void GoogleNearestMovieParser::parserDidStartElementNamespaceURIQualifiedNameAttributes(
    foundation::XMLParser&, const std::string& elementName, const std::string&, const std::string&,
    const foundation::Dictionary& attributes) {
    // Tested before the name check below, so the opening "movie" tag is not stored as a field of
    // its own movie. Values come from the "data" attribute: inside a movie, an element "title"
    // with data "Up" sets title to "Up".
    if (insideMovie_) {
        if (const foundation::Value* data = attributes.find("data")) holdingDict_.set(elementName, *data);
    }
    if (elementName == "movie") {
        insideMovie_ = true;
        // A fresh dictionary for each movie keeps fields of the previous one from showing up where
        // this one lacks them.
        holdingDict_ = foundation::Dictionary{};
    }
}

void GoogleNearestMovieParser::parserDidEndElementNamespaceURIQualifiedName(foundation::XMLParser&,
                                                                            const std::string& elementName,
                                                                            const std::string&, const std::string&) {
    if (elementName != "movie") return;
    insideMovie_ = false;
    movies_.push_back(holdingDict_);
}

void GoogleNearestMovieParser::report(const std::shared_ptr<Answer>& answer) {
    // The delegate may drop the last outside owner of this object during the call; the local
    // pointer keeps it alive until the call returns. lock() gives null instead of throwing when no
    // shared_ptr owns the object.
    const std::shared_ptr<GoogleNearestMovieParser> keepAlive = weak_from_this().lock();
    // The desperate-answer flag is only kept: movies are never held in reserve.
    if (delegate_) delegate_->didParseResponseFromAPI(answer, Answer::placesAndMoviesAPI);
}

}  // namespace quorva
