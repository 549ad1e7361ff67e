/*
 * Checks how a route is requested and read from the KML reply, using a fake transport. Each test
 * hands a reply to routesFor, which asks for one fixed trip, waits for the transport to settle and
 * returns everything the delegate heard. Success and failure both have to end in exactly one call.
 */
#include "app/answers/RouteConstructor.h"

#include "tests/app/answers/ProviderTestEnvironment.h"
#include "Frameworks/foundation/LogCapture.h"

namespace quorva::test {
namespace {

using foundation::FakeURLTransport;

// Coordinates are sent latitude first with six decimals, so 37.42 becomes 37.420000.
const char* const kRouteURL = "http://directions.test/maps?f=d&hl=en&saddr=37.420000,-122.080000"
                              "&daddr=37.390000,-122.030000&ie=UTF8&0&om=0&output=kml";

class RouteRecorder final : public RouteConstructorDelegate {
public:
    void didFindRoute(const std::optional<location::MapPolyline>& route) override { routes.push_back(route); }
    std::vector<std::optional<location::MapPolyline>> routes;
};

class RouteConstructorTests : public ProviderTestEnvironment {
protected:
    void SetUp() override {
        ProviderTestEnvironment::SetUp();
        changeSetting(foundation::DeploymentSettings::kDirections, foundation::DeploymentSettings::kHost,
                      "http://directions.test");
    }

    // What the delegate hears when the service answers with reply.
    std::vector<std::optional<location::MapPolyline>> routesFor(const FakeURLTransport::Reply& reply) {
        startCase();
        transport->addReply(kRouteURL, reply);
        // Declared before the constructor that points to it, so it is destroyed after it.
        RouteRecorder recorder;
        RouteConstructor constructor;
        constructor.setDelegate(&recorder);
        constructor.routeDescriptionFrom({37.42, -122.08}, {37.39, -122.03});
        settle();
        EXPECT_EQ(requestedURLs(), std::vector<std::string>{kRouteURL});
        return recorder.routes;
    }
};

TEST_F(RouteConstructorTests, TheFirstLineOfTheReplyIsTheRoute) {
    // The first placemark holds only a point and is passed over, the second gives the route, the
    // third line is ignored. KML writes longitude first, so "-122.08,37.42" is expected back as
    // {37.42, -122.08}.
    const auto routes = routesFor(FakeURLTransport::Reply::body(
        "<kml><Placemark><Point><coordinates>-122.08,37.42</coordinates></Point></Placemark>"
        "<Placemark><name>Route</name><LineString><coordinates>-122.08,37.42 -122.03,37.39</coordinates>"
        "</LineString></Placemark><Placemark><LineString><coordinates>0,0</coordinates></LineString></Placemark>"
        "</kml>"));
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0], (location::MapPolyline{"Route", {{37.42, -122.08}, {37.39, -122.03}}}));
}

// A reply without a line, one that is not KML and a refused connection look the same to the
// delegate: one call without a route.
TEST_F(RouteConstructorTests, EveryFailureGivesNoRoute) {
    foundation::LogCapture log;
    using Routes = std::vector<std::optional<location::MapPolyline>>;
    EXPECT_EQ(routesFor(FakeURLTransport::Reply::body("<kml><Placemark/></kml>")), Routes{std::nullopt});
    EXPECT_EQ(routesFor(FakeURLTransport::Reply::body("not kml")), Routes{std::nullopt});
    EXPECT_EQ(routesFor(FakeURLTransport::Reply::error(foundation::URLError::CannotConnectToHost)), Routes{std::nullopt});
    EXPECT_TRUE(log.contains("Connection failed! Error - ")) << log.text();
}

}  // namespace
}  // namespace quorva::test
