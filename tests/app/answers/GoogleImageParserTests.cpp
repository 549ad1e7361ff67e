/*
 * Drives GoogleImageParser with scripted search replies and records what its delegate is told. The
 * delegate's optional list carries two different outcomes: an empty list means the search worked
 * but found no usable picture, nullopt means that it failed. A finished search calls the delegate
 * once, a cancelled one not at all.
 */
#include "app/answers/GoogleImageParser.h"

#include "tests/app/answers/ProviderTestEnvironment.h"

namespace quorva::test {
namespace {

using foundation::FakeURLTransport;

// "Eiffel tower?" is percent-encoded here, with %20 for the space and %3F for the question mark.
const char* const kSearchURL = "https://images.test/ajax/services/search/images?v=1.0&q=Eiffel%20tower%3F&safe=active";

struct SearchRecorder final : GoogleImageParserDelegate {
    void didReceiveImage(const std::optional<std::vector<std::string>>& imageAddresses) override {
        results.push_back(imageAddresses);
    }
    std::vector<std::optional<std::vector<std::string>>> results;
};

using GoogleImageParserTests = ProviderTestEnvironment;

TEST_F(GoogleImageParserTests, EveryReplyEndsTheSearchOnce) {
    using Addresses = std::optional<std::vector<std::string>>;
    struct Case {
        const char* what;
        // With nullopt no reply is registered for the address, which plays the part of an absent
        // server.
        std::optional<FakeURLTransport::Reply> reply;
        Addresses expected;
    };
    const Case cases[] = {
        {"thumbnails, skipping results without one", FakeURLTransport::Reply::body(readFixture("image-search.json")),
         std::vector<std::string>{"http://pictures.test/thumb1.jpg"}},
        {"no JSON gives no pictures", FakeURLTransport::Reply::body("<html>quota</html>"), std::vector<std::string>{}},
        {"unexpected shape gives no pictures", FakeURLTransport::Reply::body(R"({"responseData": null})"),
         std::vector<std::string>{}},
        {"an error status fails", FakeURLTransport::Reply::body("{}", 403), std::nullopt},
        {"no server fails", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startCase();
        if (c.reply) transport->addReply(kSearchURL, *c.reply);
        // Declared before the parser so that it is destroyed after it; the parser holds a plain
        // pointer to the recorder.
        SearchRecorder recorder;
        GoogleImageParser search;
        search.setDelegate(&recorder);
        search.fetchimage("Eiffel tower?");
        settle();
        ASSERT_EQ(recorder.results.size(), 1u);
        EXPECT_EQ(recorder.results[0], c.expected);
    }
}

TEST_F(GoogleImageParserTests, CancelledSearchTellsNobody) {
    // The delay of 1 keeps the reply outstanding until after the cancel. Cancelling also clears
    // the delegate, as the last check shows.
    transport->addReply(kSearchURL, FakeURLTransport::Reply::body(readFixture("image-search.json"), 200, 1));
    SearchRecorder recorder;
    GoogleImageParser search;
    search.setDelegate(&recorder);
    search.fetchimage("Eiffel tower?");
    search.cancelAllOperations();
    settle();
    EXPECT_TRUE(recorder.results.empty());
    EXPECT_EQ(search.delegate(), nullptr);
}

}  // namespace
}  // namespace quorva::test
