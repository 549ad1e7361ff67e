/*
 * Takes GoogleNearestMovieParser through its two steps: coordinates are turned into a town by a
 * geocoder, and the town then goes into the movie request. The town look-up starts without a
 * question, so the movie request waits for whichever of the two comes last. A failure in either
 * step ends in a report without an answer, whereas an empty or cut-off movie reply still gives a
 * MovieAnswer. The helpers build the geocoder's XML, and reportFor() runs both steps and returns
 * the one report.
 */
#include "app/answers/GoogleNearestMovieParser.h"
#include "app/answers/MovieAnswer.h"

#include "tests/app/answers/ProviderTestEnvironment.h"

namespace quorva::test {
namespace {

using foundation::DeploymentSettings;
using foundation::FakeURLTransport;

// Coordinates are written with six decimals, so 37.42 becomes 37.420000; an address in another
// format would miss the scripted reply.
const char* const kGeocodeURL = "http://geo.test/maps/api/geocode/xml?latlng=37.420000,-122.080000&sensor=true";
// The formatted address of the town, with its spaces as %20 and its commas left alone.
const char* const kMoviesURL = "http://movies.test/ig/api?movies=Mountain%20View,%20CA,%20USA";

std::string geocodeReply(const std::string& status, const std::string& results) {
    return "<GeocodeResponse><status>" + status + "</status>" + results + "</GeocodeResponse>";
}

// The types precede the address in the order given, and a result may carry several, as a town does
// with locality and political.
std::string geocodeResult(const std::vector<std::string>& types, const std::string& address) {
    std::string result = "<result>";
    for (const std::string& type : types) result += "<type>" + type + "</type>";
    // The address components' types come after the address and change nothing.
    return result + "<formatted_address>" + address +
           "</formatted_address><address_component><type>route</type></address_component></result>";
}

// The town is neither first nor last, so a provider that took the first result, or the country,
// would ask for the wrong place.
const std::string kMountainView =
    geocodeReply("OK", geocodeResult({"street_address"}, "1 Amphitheatre Pkwy, Mountain View, CA 94043, USA") +
                           geocodeResult({"locality", "political"}, "Mountain View, CA, USA") +
                           geocodeResult({"country", "political"}, "United States"));

class MovieShowtimesTests : public ProviderTestEnvironment {
protected:
    void SetUp() override {
        ProviderTestEnvironment::SetUp();
        changeSetting(DeploymentSettings::kGeocoding, DeploymentSettings::kHost, "http://geo.test");
        changeSetting(DeploymentSettings::kMovieShowtimes, DeploymentSettings::kHost, "http://movies.test");
    }

    // The provider can look up the town before it is asked anything, so replies have to be
    // registered before this is called.
    std::shared_ptr<GoogleNearestMovieParser> makeProvider() {
        auto provider =
            std::make_shared<GoogleNearestMovieParser>(location::Location{37.42, -122.08});
        provider->setDelegate(&question);
        return provider;
    }

    // The one report of a provider whose geocoder and movie service answer so.
    RecordedReport reportFor(const FakeURLTransport::Reply& geocode, const FakeURLTransport::Reply& movies) {
        startCase();
        transport->addReply(kGeocodeURL, geocode);
        transport->addReply(kMoviesURL, movies);
        const auto provider = makeProvider();
        provider->askQuestion("what movies are playing");
        settle();
        // An ASSERT can't be used in a function that returns a value. The check therefore records
        // the failure, and the next line avoids indexing an empty list.
        EXPECT_EQ(question.reports.size(), 1u);
        return question.reports.empty() ? RecordedReport{} : question.reports[0];
    }
};

TEST_F(MovieShowtimesTests, MoviesOfTheTownAreAskedOnceQuestionAndTownAreKnown) {
    // The delay of 5 holds the town back while the question is already there; the clock then moves
    // by 1, and the movie request must not have gone out.
    transport->addReply(kGeocodeURL, FakeURLTransport::Reply::body(kMountainView, 200, 5));
    // The second film has two titles and the later one wins, giving "Heat (1995)". The poster
    // element leaves no entry in the result.
    transport->addReply(kMoviesURL, FakeURLTransport::Reply::body(
                                        R"xml(<xml_api_reply><movie><title data="Up"/><genre data="Animation"/>
                                        <num_reviews data="12"/><poster/></movie>
                                        <movie><title data="Heat"/><genre data="Crime"/><num_reviews data="3"/>
                                        <title data="Heat (1995)"/></movie></xml_api_reply>)xml"));
    const auto provider = makeProvider();
    provider->askQuestion("what movies are playing");
    clock->advance(1);
    foundation::RunLoop::main().runFor(1);
    EXPECT_EQ(requestedURLs(), std::vector<std::string>{kGeocodeURL}) << "no movie request before the town";
    settle();
    EXPECT_EQ(requestedURLs(), (std::vector<std::string>{kGeocodeURL, kMoviesURL}));
    // The town is kept in its escaped form, ready to be put into the address.
    EXPECT_EQ(provider->locationString(), "Mountain%20View,%20CA,%20USA");

    ASSERT_EQ(question.reports.size(), 1u);
    EXPECT_EQ(question.reports[0].api, 8);
    // The report holds the base type, and the movie list is reached through MovieAnswer.
    const auto answer = std::dynamic_pointer_cast<MovieAnswer>(question.reports[0].answer);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->sourceAPI(), 8);
    EXPECT_EQ(answer->answerString(), "The following movies are playing locally...");
    EXPECT_EQ(answer->movieResults(),
              (foundation::Array{foundation::Dictionary{{"title", "Up"}, {"genre", "Animation"}, {"num_reviews", "12"}},
                                 foundation::Dictionary{{"title", "Heat (1995)"}, {"genre", "Crime"},
                                                        {"num_reviews", "3"}}}));
}

TEST_F(MovieShowtimesTests, TheTownKnownFirstSendsTheRequestWithTheQuestion) {
    // The single result is a country, which serves as the place when no town is found.
    transport->addReply(kGeocodeURL, FakeURLTransport::Reply::body(
                                         geocodeReply("OK", geocodeResult({"country", "political"}, "United States"))));
    const auto provider = makeProvider();
    settle();
    EXPECT_EQ(provider->locationString(), "United%20States") << "only a country: the country";
    EXPECT_EQ(requestedURLs().size(), 1u);
    provider->askQuestion("movies");
    // Checked without settling first: with the town known, askQuestion() sends the request itself.
    // No movie reply is needed, as just the address matters.
    EXPECT_EQ(requestedURLs().back(), "http://movies.test/ig/api?movies=United%20States");
}

TEST_F(MovieShowtimesTests, EveryFailureReportsNothingWithCodeEight) {
    const struct {
        const char* name;
        FakeURLTransport::Reply geocode;
        FakeURLTransport::Reply movies;
    } cases[] = {
        {"status not OK", FakeURLTransport::Reply::body(geocodeReply("ZERO_RESULTS", "")),
         FakeURLTransport::Reply::body("<movies/>")},
        {"neither town nor country",
         FakeURLTransport::Reply::body(geocodeReply("OK", geocodeResult({"route"}, "Main St"))),
         FakeURLTransport::Reply::body("<movies/>")},
        {"geocoder unreachable", FakeURLTransport::Reply::error(foundation::URLError::CannotConnectToHost),
         FakeURLTransport::Reply::body("<movies/>")},
        {"movie service unreachable", FakeURLTransport::Reply::body(kMountainView),
         FakeURLTransport::Reply::error(foundation::URLError::TimedOut)},
    };
    for (const auto& c : cases) {
        const RecordedReport report = reportFor(c.geocode, c.movies);
        EXPECT_EQ(report.answer, nullptr) << c.name;
        EXPECT_EQ(report.api, 8) << c.name;
    }
}

TEST_F(MovieShowtimesTests, AnEmptyOrBrokenReplyKeepsTheMoviesReadBeforeIt) {
    const RecordedReport empty = reportFor(FakeURLTransport::Reply::body(kMountainView), FakeURLTransport::Reply::body(""));
    const auto emptyAnswer = std::dynamic_pointer_cast<MovieAnswer>(empty.answer);
    ASSERT_TRUE(emptyAnswer);
    EXPECT_EQ(emptyAnswer->answerString(), "The following movies are playing locally...");
    EXPECT_TRUE(emptyAnswer->movieResults().empty());

    // The reply breaks off inside the second movie. The first was closed before that and is kept;
    // the unfinished one adds nothing, not even an empty entry.
    const RecordedReport broken = reportFor(FakeURLTransport::Reply::body(kMountainView),
                                            FakeURLTransport::Reply::body(R"(<r><movie><title data="Up"/></movie><movie>)"));
    const auto brokenAnswer = std::dynamic_pointer_cast<MovieAnswer>(broken.answer);
    ASSERT_TRUE(brokenAnswer);
    EXPECT_EQ(brokenAnswer->movieResults(), (foundation::Array{foundation::Dictionary{{"title", "Up"}}}));
}

}  // namespace
}  // namespace quorva::test
