/*
 * Asks PlaceServiceHandler for places while canned replies stand in for its three services, then
 * checks the one PlacesAnswer it reports. SetUp supplies hosts and credentials; answerFor files
 * the replies under the URLs the handler must build, asks, runs the virtual clock and hands back
 * the recorded answer. From that answer the tests read merging, distance order, the limit of ten
 * and the apology. The last two tests need no request: they call cleanPlaceInput and the
 * PlaceResult setters directly.
 */
#include "app/answers/PlaceServiceHandler.h"
#include "app/answers/PlacesAnswer.h"

#include "tests/app/answers/ProviderTestEnvironment.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/LogCapture.h"

#include <cmath>

namespace quorva::test {
namespace {

using foundation::DeploymentSettings;
using foundation::FakeURLTransport;

// answerFor files its replies under these three addresses, so parameter order and escaping matter:
// two services get the comma as %2C, the travel guide gets it bare. The zeros fit both a missing
// location fix and a fix at 0,0, which is why the distance test can use the same addresses.
const char* const kGoogleURL = "https://places.test/maps/api/place/search/json?location=0.000000%2C0.000000"
                               "&radius=5000&keyword=pizza&sensor=false&key=google-key";
const char* const kTripURL = "http://travel.test/api/mobex/1.1/map/0.000000,0.000000?q=pizza&key=trip-key";
const char* const kYelpURL = "http://local.test/v2/search?term=pizza&ll=0.000000%2C0.000000&sort=0";

// Bad JSON in a test row is recorded as a failure, but an empty dictionary comes back so the
// remaining rows still run.
foundation::Dictionary placeHitObject(const std::string& text) {
    const std::optional<foundation::Value> value = foundation::jsonParse(text);
    EXPECT_TRUE(value && value->dictionary()) << text;
    return value && value->dictionary() ? *value->dictionary() : foundation::Dictionary{};
}

// A place-search hit this many miles north of 0,0.
std::string googleHit(const std::string& name, double miles) {
    // Turns an arc along the meridian into degrees: distance over the earth's radius gives
    // radians, then 180/pi. One mile is about 1609 / 6371009 = 0.000253 radians, or 0.0145
    // degrees. to_string keeps six decimals, roughly 0.1 metre, far finer than the tenth of a mile
    // the tests compare.
    const double degrees = miles * PlaceResult::kMetresPerMile / 6371008.8 * 180 / M_PI;
    return R"({"name":")" + name + R"(","geometry":{"location":{"lat":)" + std::to_string(degrees) + R"(,"lng":0}}})";
}

class PlaceSearchTests : public ProviderTestEnvironment {
protected:
    void SetUp() override {
        // Must come first: changeSetting copies the current settings, which the base class
        // installs here.
        ProviderTestEnvironment::SetUp();
        changeSetting(DeploymentSettings::kPlaceSearch, DeploymentSettings::kHost, "https://places.test");
        changeSetting(DeploymentSettings::kPlaceSearch, DeploymentSettings::kKey, "google-key");
        changeSetting(DeploymentSettings::kTravelGuide, DeploymentSettings::kHost, "http://travel.test");
        changeSetting(DeploymentSettings::kTravelGuide, DeploymentSettings::kKey, "trip-key");
        changeSetting(DeploymentSettings::kLocalSearch, DeploymentSettings::kHost, "http://local.test");
        // Each credential is "oauth-" plus its own key name, such as "oauth-consumer_key", so a
        // check can tell which one turned up in a header or a log.
        for (const char* key : {DeploymentSettings::kConsumerKey, DeploymentSettings::kConsumerSecret,
                                DeploymentSettings::kToken, DeploymentSettings::kTokenSecret})
            changeSetting(DeploymentSettings::kLocalSearch, key, std::string("oauth-") + key);
    }

    // The one answer of a search for "pizza" with these three replies.
    std::shared_ptr<PlacesAnswer> answerFor(const FakeURLTransport::Reply& yelp, const FakeURLTransport::Reply& google,
                                            const FakeURLTransport::Reply& trip) {
        // Replaces the transport, so replies have to be added after this call and before the
        // question is asked.
        startCase();
        transport->addReply(kYelpURL, yelp);
        transport->addReply(kGoogleURL, google);
        transport->addReply(kTripURL, trip);
        // Asked with a capital, while the expected addresses say "pizza": the handler has to lower
        // the case. The local pointer keeps the handler alive through settle().
        const auto search = ask<PlaceServiceHandler>("Pizza");
        settle();
        EXPECT_EQ(question.reports.size(), 1u);
        // ASSERT cannot be used in a function that returns a value, so a missing report becomes
        // null and the callers assert on it.
        if (question.reports.empty()) return nullptr;
        EXPECT_EQ(question.reports[0].api, 8);
        // Null as well when the report carries another kind of answer.
        return std::dynamic_pointer_cast<PlacesAnswer>(question.reports[0].answer);
    }

    static std::vector<std::string> names(const PlacesAnswer& answer) {
        std::vector<std::string> result;
        for (const auto& place : answer.placesArray()) result.push_back(place->tittle());
        return result;
    }

    TemporaryModel model{true};
};

TEST_F(PlaceSearchTests, HitsOfAllThreeServicesAreMergedAndEachRequestIsSentOnce) {
    // Starts capturing before the question is asked, so that whatever the requests log is
    // included.
    foundation::LogCapture log;
    const auto answer = answerFor(
        FakeURLTransport::Reply::body(R"({"businesses":[{"name":"Cafe","display_phone":"+1-555",
            "location":{"display_address":["1 Main St","Springfield"],"coordinate":{"latitude":0,"longitude":0}}}]})"),
        FakeURLTransport::Reply::body(R"({"status":"OK","results":[)" + googleHit("Cafe", 0) + "]}", 200),
        // The travel guide's error status still carries its reply.
        FakeURLTransport::Reply::body(R"({"metadata":{"status":"OK"},"items":[
            {"name":"Inn","latitude":0,"longitude":0,"thumbnail":"http://img.test/photo-t/1.jpg"},
            {"name":"Nowhere","longitude":0}]})", 503));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->answerString(), "These are the nearest places i found");
    // No location fix: every distance is 0, so the arrival order stays.
    EXPECT_EQ(names(*answer), (std::vector<std::string>{"Cafe", "Inn", "Cafe"}));
    // The address shows that the first Cafe is the Yelp one; the guide's Inn comes next and
    // Google's Cafe last. Equal names are not folded together, and "Nowhere" is dropped because it
    // has no latitude.
    EXPECT_EQ(answer->placesArray()[0]->distance(), "0.0 Miles");
    EXPECT_EQ(answer->placesArray()[0]->record().get("address").stringOr(), "1 Main St, Springfield");
    // The guide's thumbnail address is rewritten from "photo-t" to "photo-l".
    EXPECT_EQ(answer->placesArray()[1]->placeImageUrl(), "http://img.test/photo-l/1.jpg");
    EXPECT_EQ(answer->placesResultArray()->size(), 3u);

    const std::vector<foundation::URLRequest> requests = transport->requests();
    ASSERT_EQ(requests.size(), 3u);
    // The Yelp request goes out first, and it is the one that carries the OAuth header.
    const std::string authorization = requests[0].valueForHTTPHeaderField("Authorization").value_or("");
    EXPECT_TRUE(authorization.starts_with("OAuth realm=\"\", oauth_consumer_key=\"oauth-consumer_key\"")) << authorization;
    EXPECT_EQ(requests[0].timeoutInterval(), 10);
    // The consumer key may appear in the header, but the two OAuth secrets serve only to compute
    // the signature. The other two keys travel in their own services' addresses, so they must not
    // reach this header or the log.
    for (const char* secret : {"oauth-consumer_secret", "oauth-token_secret", "google-key", "trip-key"}) {
        EXPECT_EQ(authorization.find(secret), std::string::npos) << secret;
        EXPECT_FALSE(log.contains(secret)) << secret;
    }
}

TEST_F(PlaceSearchTests, TheTenNearestAreKeptNearestFirst) {
    // With a fix the distances become real; without one all would be 0 and nothing would be
    // sorted.
    AppController::shared().setCurrentLocation(location::Location{0, 0});
    std::string results;
    // Fifteen hits in mixed order, so five must go: 9.0, 9.7, 10.5, 12.0 and 14.0. The two-digit
    // values also catch sorting by text, where "10.5" would come before "2.0".
    const double miles[] = {10.5, 9.7, 0.2, 14.0, 3.1, 1.0, 2.0, 12.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 0.5};
    for (double distance : miles)
        results += (results.empty() ? "" : ",") + googleHit(foundation::formatString("%.1f", distance), distance);
    // The empty list and the unreadable reply add no places, yet they must not hold back or spoil
    // Google's hits.
    const auto answer = answerFor(FakeURLTransport::Reply::body(R"({"businesses":[]})"),
                                  FakeURLTransport::Reply::body(R"({"status":"OK","results":[)" + results + "]}"),
                                  FakeURLTransport::Reply::body("not json"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(names(*answer), (std::vector<std::string>{"0.2", "0.5", "1.0", "2.0", "3.1", "4.0", "5.0", "6.0",
                                                         "7.0", "8.0"}));
    EXPECT_EQ(answer->placesArray()[0]->distance(), "0.2 Miles");
    EXPECT_EQ(answer->placesArray()[0]->subtitle(), "Distance : 0.2 Miles");
}

TEST_F(PlaceSearchTests, NoUsableHitGivesTheApology) {
    // Three ways to yield nothing: an error object, a status other than OK and a failed
    // connection. Google's reply does contain a hit, which must be ignored because of its status.
    const auto answer =
        answerFor(FakeURLTransport::Reply::body(R"({"error":{"id":"INVALID_PARAMETER","field":"ll"}})"),
                  FakeURLTransport::Reply::body(R"({"status":"ZERO_RESULTS","results":[)" + googleHit("x", 1) + "]}"),
                  FakeURLTransport::Reply::error(foundation::URLError::CannotConnectToHost));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->answerString(), "Sorry, I couldn't find what you are looking for, nearby.");
    EXPECT_TRUE(answer->placesArray().empty());
}

TEST_F(PlaceSearchTests, OfflineEveryServiceFailsAtOnceWithoutARequest) {
    model->setConnectedToInternet(false);
    const auto search = ask<PlaceServiceHandler>("pizza");
    // There is no settle() here: the report has to be made inside askQuestion, and three failures
    // still add up to a single report.
    ASSERT_EQ(question.reports.size(), 1u) << "all three failed before askQuestion returned";
    EXPECT_TRUE(transport->requests().empty());
    EXPECT_EQ(question.reports[0].answer->answerString(), "Sorry, I couldn't find what you are looking for, nearby.");
}

TEST_F(PlaceSearchTests, QuestionsAreCleanedDownToWhatIsSearchedFor) {
    // Phrases are removed whatever their case, and the text is cut at " in ", " at " or " from ".
    // Runs of blanks shrink only after the phrase is gone: "where is  the museum" loses "where is
    // " and keeps the second blank, giving " the museum". A leading blank is not trimmed.
    const std::vector<std::string> phrases{"find ", "where is "};
    const std::pair<const char*, const char*> cases[] = {
        {"pizza near me in boston", "pizza near me"},
        {"Find coffee shops in San Francisco", "coffee shops"},
        {"where is  the museum at the park", " the museum"},
        {"gas  stations from my house", "gas stations"},
        {" FIND tacos", " tacos"},
    };
    // The loop's question hides the fixture's report recorder of the same name.
    for (const auto& [question, cleaned] : cases)
        EXPECT_EQ(PlaceServiceHandler::cleanPlaceInput(question, phrases), cleaned) << question;
}

TEST_F(PlaceSearchTests, HitsFillTheRecordAsEachServiceNamesItsFields) {
    struct Case {
        const char* service;
        const char* hit;
        std::optional<std::string> ratingImage;
        const char* phone;
    };
    // Google ratings are cut to whole stars, 4.9 to 4, and -1 is raised to 0. The guide's 3.5 is
    // cut to 3.0, also when it arrives as text, but 0.5 is raised to 1.0. A 6 is out of range for
    // both and gives no picture. The phone number is read from "display_phone" for Google and from
    // "phone" for the guide.
    const Case cases[] = {
        {"google", R"({"rating":4.9,"display_phone":"555"})", "stars_small_4.png", "555"},
        {"google", R"({"rating":-1})", "stars_small_0.png", "Unavailable"},
        {"google", R"({"rating":6})", std::nullopt, "Unavailable"},
        {"trip", R"({"rating":0.5,"phone":"556","latitude":1,"longitude":2})", "1.0-TripAdviser.gif", "556"},
        {"trip", R"({"rating":"3.5"})", "3.0-TripAdviser.gif", "Unavailable"},
        {"trip", R"({"rating":6})", std::nullopt, "Unavailable"},
    };
    for (const Case& c : cases) {
        // A fresh place for each row, so no field is left over from the row before.
        PlaceResult place;
        if (std::string(c.service) == "google") {
            place.setGooglePlaceResult(placeHitObject(c.hit));
            EXPECT_EQ(place.powerdBy(), "googlePlace");
        } else {
            place.setTripAdviserResult(placeHitObject(c.hit));
            EXPECT_EQ(place.powerdBy(), "tripAdviser");
            EXPECT_EQ(place.tripAdviserImage(), "SeekLoading.png");
            EXPECT_FALSE(place.categories()) << "no category, no list";
        }
        EXPECT_EQ(place.ratingImage(), c.ratingImage) << c.hit;
        EXPECT_EQ(place.PhoneNumber(), c.phone) << c.hit;
        EXPECT_EQ(place.tittle(), "") << "a hit without a name has an empty title";
        // Holds even for the rows whose rating has no picture, unlike the Yelp place below.
        EXPECT_TRUE(place.ratingImageLoaded());
    }
    PlaceResult yelp;
    // Each category is itself a pair of strings, and the pair counts as one entry.
    yelp.setYelpResult(placeHitObject(R"({"name":"Cafe","categories":[["Cafes","cafes"]],"mobile_url":"http://m.test"})"));
    EXPECT_EQ(yelp.categories()->size(), 1u);
    EXPECT_EQ(yelp.mobileUrl(), "http://m.test");
    EXPECT_FALSE(yelp.ratingImage());
    EXPECT_FALSE(yelp.ratingImageLoaded());
}

}  // namespace
}  // namespace quorva::test
