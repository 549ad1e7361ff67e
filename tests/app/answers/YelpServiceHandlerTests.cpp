/*
 * Drives the local search and the two place detail pages against a fake transport and compares the
 * texts they hand to their delegates. One recorder takes the callbacks of all three, so errors
 * from different handlers can be counted and ordered in one list. Searches go through a helper
 * that resets the case, queues the reply, starts the handler and settles before handing back the
 * recorder. Some errors arrive while the starting call is still running, so the delegate is set
 * before each search.
 */
#include "app/answers/YelpServiceHandler.h"

#include "app/answers/PlaceDetailPages.h"
#include "tests/app/answers/ProviderTestEnvironment.h"
#include "tests/app/dialog/TemporaryModel.h"

namespace quorva::test {
namespace {

using foundation::DeploymentSettings;
using foundation::FakeURLTransport;

// Keeps the size of the last result list rather than its contents; found stays 0 both for an empty
// list and when no list was delivered, and the errors tell those apart.
class YelpRecorder final : public YelpServiceHandlerPageDelegate, public GooglePlaceDetailPageDelegate,
                           public TripAdviserDetailPageDelegate {
public:
    void didFindYelpResults(const foundation::Array& businesses) override { found = businesses.size(); }
    void didFindYelpResultsWithError(const std::string& message) override { errors.push_back(message); }
    void googlePlaceDetailWithResult(const std::optional<foundation::Dictionary>&) override { ++details; }
    void googlePlaceDetailWithError(const std::string& message) override { errors.push_back(message); }
    void tripAdviserDetailWithResult(const std::optional<foundation::Dictionary>&) override { ++details; }
    void tripAdviserDetailWithError(const std::string& message) override { errors.push_back(message); }

    std::size_t found = 0;
    int details = 0;
    std::vector<std::string> errors;
};

class YelpServiceHandlerTests : public ProviderTestEnvironment {
protected:
    void SetUp() override {
        ProviderTestEnvironment::SetUp();
        changeSetting(DeploymentSettings::kLocalSearch, DeploymentSettings::kHost, "http://local.test");
        // None of these four values appears in the search addresses expected below.
        for (const char* key : {DeploymentSettings::kConsumerKey, DeploymentSettings::kConsumerSecret,
                                DeploymentSettings::kToken, DeploymentSettings::kTokenSecret})
            changeSetting(DeploymentSettings::kLocalSearch, key, "value");
        changeSetting(DeploymentSettings::kPlaceSearch, DeploymentSettings::kHost, "https://places.test");
        changeSetting(DeploymentSettings::kPlaceSearch, DeploymentSettings::kKey, "k");
        changeSetting(DeploymentSettings::kTravelGuide, DeploymentSettings::kHost, "http://travel.test");
        changeSetting(DeploymentSettings::kTravelGuide, DeploymentSettings::kKey, "k");
    }

    // The errors of a search for question answered with reply.
    YelpRecorder searchFor(const std::string& question, const std::optional<FakeURLTransport::Reply>& reply) {
        // Has to come first: the callers count the requests of this case alone.
        startCase();
        auto query = std::make_shared<PlaceQuery>(PlaceQuery{question, std::nullopt, "1.5,2"});
        // The question is pasted in unescaped, so a queued reply matches only for plain words such
        // as "pizza". The comma of the location becomes %2C.
        if (reply) transport->addReply("http://local.test/v2/search?term=" + question + "&ll=1.5%2C2&sort=0", *reply);
        // Declared before the handler that receives its address: locals are destroyed in reverse
        // order, so the recorder outlives the handler.
        YelpRecorder recorder;
        YelpServiceHandler handler;
        handler.setYelpQuery(query);
        handler.setDelegate(&recorder);
        handler.yelpSearch();
        settle();
        return recorder;
    }

    // Starts online; the offline test switches the connection off through it.
    TemporaryModel model{true};
};

TEST_F(YelpServiceHandlerTests, RepliesAndFailuresGiveTheirTexts) {
    struct Case {
        const char* question;
        std::optional<FakeURLTransport::Reply> reply;
        std::vector<std::string> errors;
        std::size_t found;
    };
    // "?!" holds nothing but punctuation, so the search ends with INVALID_SIGNATURE and no
    // request. For INVALID_PARAMETER the field name is accepted both beside the error object and
    // inside it, and "ll" and "cll" give the same text. Another id, such as EXCEEDED_REQS, is
    // passed on as the message. With status 400 the body's id is not used, and the text is the
    // same as for a timeout.
    const Case cases[] = {
        {"?!", std::nullopt, {"INVALID_SIGNATURE"}, 0},
        {"pizza", FakeURLTransport::Reply::body(R"({"businesses":[{"name":"a"},{"name":"b"}]})"), {}, 2},
        {"pizza", FakeURLTransport::Reply::body(R"({"businesses":[]})"), {"No result found"}, 0},
        {"pizza", FakeURLTransport::Reply::body("<h1>400 Bad Request</h1>"), {"400 Bad Request"}, 0},
        {"pizza", FakeURLTransport::Reply::body(""), {"400 Bad Request"}, 0},
        {"pizza", FakeURLTransport::Reply::body(R"({"error":{"id":"INVALID_PARAMETER"},"field":"ll"})"),
         {"UNSPECIFIED_LOCATION"}, 0},
        {"pizza", FakeURLTransport::Reply::body(R"({"error":{"id":"INVALID_PARAMETER","field":"cll"}})"),
         {"UNSPECIFIED_LOCATION"}, 0},
        {"pizza", FakeURLTransport::Reply::body(R"({"error":{"id":"EXCEEDED_REQS"}})"), {"EXCEEDED_REQS"}, 0},
        {"pizza", FakeURLTransport::Reply::body(R"({"error":{"id":"INVALID_PARAMETER"}})", 400), {"No result from yelp"}, 0},
        {"pizza", FakeURLTransport::Reply::error(foundation::URLError::TimedOut), {"No result from yelp"}, 0},
    };
    for (const Case& c : cases) {
        const YelpRecorder recorder = searchFor(c.question, c.reply);
        EXPECT_EQ(recorder.errors, c.errors) << c.question;
        EXPECT_EQ(recorder.found, c.found);
        EXPECT_EQ(transport->requests().size(), c.reply ? 1u : 0u);
    }
}

TEST_F(YelpServiceHandlerTests, TermTurnsPunctuationIntoBlanksAndEscapesOnce) {
    // The "&" becomes a blank between the two already there, which makes three. Bytes of accented
    // letters don't count as punctuation and stay.
    EXPECT_EQ(YelpServiceHandler::searchTerm("pizza & beer"), "pizza   beer");
    EXPECT_EQ(YelpServiceHandler::searchTerm("caf\xC3\xA9-cr\xC3\xA8me?"), "caf\xC3\xA9 cr\xC3\xA8me ");
    // searchTerm leaves the text unescaped, and escaping happens once, on the way into the
    // address: "é" gives %C3%A9, where a second pass would give %25C3%25A9.
    searchFor("caf\xC3\xA9", std::nullopt);
    ASSERT_EQ(transport->requests().size(), 1u);
    EXPECT_EQ(transport->requests()[0].url(), "http://local.test/v2/search?term=caf%C3%A9&ll=1.5%2C2&sort=0");
}

TEST_F(YelpServiceHandlerTests, OfflineEveryHandlerFailsBeforeItReturns) {
    model->setConnectedToInternet(false);
    YelpRecorder recorder;
    YelpServiceHandler yelp;
    // A query with nothing filled in will do, because the connection is checked before the search
    // words: the error is the offline one, not INVALID_SIGNATURE.
    yelp.setYelpQuery(std::make_shared<PlaceQuery>());
    yelp.setDelegate(&recorder);
    yelp.yelpSearch();
    GooglePlaceDetailPage googleDetail;
    googleDetail.setDelegate(&recorder);
    googleDetail.searchWithGooglePlaceDetail("ref");
    TripAdviserDetailPage tripDetail;
    tripDetail.setDelegate(&recorder);
    tripDetail.searchWithTripAdviserDetail("42");
    // Compared before settle(), so each of the three errors must have come during its own call.
    EXPECT_EQ(recorder.errors, std::vector<std::string>(3, "No Internet Connection"));
    settle();
    EXPECT_TRUE(transport->requests().empty());
}

TEST_F(YelpServiceHandlerTests, DetailPagesAskForTheirPlaceAndCancellingSilencesThem) {
    YelpRecorder recorder;
    GooglePlaceDetailPage googleDetail;
    googleDetail.setDelegate(&recorder);
    // The slash has to be escaped here and in "4/2" below. In the travel address the id is part of
    // the path, where a bare slash would split it into two segments.
    googleDetail.searchWithGooglePlaceDetail("ref/1");
    TripAdviserDetailPage tripDetail;
    tripDetail.setDelegate(&recorder);
    tripDetail.searchWithTripAdviserDetail("4/2");
    // Cancelled after it was started, so its request is still among the recorded ones, but it must
    // report neither a result nor an error.
    tripDetail.cancelAllRequestsInTripAdviserDetail();
    settle();
    const std::vector<std::string> urls = requestedURLs();
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0], "https://places.test/maps/api/place/details/json?reference=ref%2F1&sensor=true&key=k");
    EXPECT_EQ(urls[1], "http://travel.test/api/mobex/1.1/location/4%2F2?key=k");
    EXPECT_EQ(recorder.details, 0);
    EXPECT_EQ(recorder.errors, std::vector<std::string>{"Connection finish with an error"}) << "only the page left";
}

}  // namespace
}  // namespace quorva::test
