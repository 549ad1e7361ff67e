/*
 * Checks distances and text parsing for locations, then the delivery of scripted fixes by the
 * location manager. The second part replaces the main run loop with one on a virtual clock, so
 * seconds pass without real waiting. The script path and the fixed location are static settings,
 * which the test has to put back itself.
 */
#include "Frameworks/location/LocationManager.h"

#include "tests/support/TemporaryDirectory.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"

#include <gtest/gtest.h>

#include <fstream>

namespace location {
namespace {

TEST(Location, DistancesAndTextForms)
{
    const Location googleplex{37.42, -122.08};
    const Location sunnyvale{37.39, -122.03};
    // 5.48 km by the haversine; one decimal of miles is all the app shows.
    EXPECT_NEAR(googleplex.distanceFromLocation(sunnyvale) / 1609.344, 3.4, 0.05);
    EXPECT_DOUBLE_EQ(googleplex.distanceFromLocation(googleplex), 0);
    const Location nullIsland{0, 0};
    // Opposite points on the equator are half a circumference apart, pi times a radius of about
    // 6371009 m. The tolerance of 10 m is tight enough to notice a radius rounded to 6371000,
    // which would be some 27 m short.
    EXPECT_NEAR(nullIsland.distanceFromLocation(Location{0, 180}), 20015114, 10);

    struct Case {
        const char* text;
        std::optional<Location> parsed;
    };
    // Spaces around either number are accepted, and latitude and longitude stop at 90 and 180. The
    // nan case matters because comparisons with it are false, so a check that only asks whether a
    // value is too large or too small would let it through.
    const Case cases[] = {
        {"37.42,-122.08", Location{37.42, -122.08}},
        {" 51.5 , -0.12 ", Location{51.5, -0.12}},
        {"91,0", std::nullopt},
        {"10,181", std::nullopt},
        {"north,east", std::nullopt},
        {"12.5", std::nullopt},
        {"nan,0", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Location::fromText(c.text), c.parsed) << c.text;
}

TEST(LocationManager, ScriptFixesArriveOneSecondApartAndTheFixedOneWins)
{
    quorva::test::TemporaryDirectory folder;
    std::ofstream(folder.file("route.txt")) << "# a walk\n37.42,-122.08\n\nsomewhere\n37.43,-122.09\n";
    LocationManager::setStorePath(folder.file("route.txt"));
    auto clock = std::make_shared<foundation::VirtualClock>();
    // The loop is swapped before the manager exists, so that its timers run on the virtual clock.
    const auto previous = foundation::RunLoop::setMain(foundation::RunLoop::create(clock));

    std::vector<Location> delivered;
    {
        LocationManager manager;
        EXPECT_EQ(manager.location(), std::nullopt);
        manager.startUpdatingLocation([&](const Location& fix) { delivered.push_back(fix); });
        // The comment, the blank line and "somewhere" yield no fix and take up no time. Half a
        // second is enough for the first fix but not for the second, and the five seconds after it
        // show that the script does not repeat.
        foundation::RunLoop::main().runFor(0.5);
        EXPECT_EQ(delivered, (std::vector<Location>{{37.42, -122.08}}));
        foundation::RunLoop::main().runFor(5);
        EXPECT_EQ(delivered, (std::vector<Location>{{37.42, -122.08}, {37.43, -122.09}}));
        EXPECT_EQ(manager.location(), (Location{37.43, -122.09}));

        LocationManager::setFixedLocation(Location{1, 2});
        EXPECT_EQ(LocationManager::scriptedFixes(), std::vector<Location>{(Location{1, 2})});
        LocationManager::setFixedLocation(std::nullopt);
    }
    // A path without a file gives an empty list instead of an error.
    LocationManager::setStorePath(folder.file("none.txt"));
    EXPECT_TRUE(LocationManager::scriptedFixes().empty());
    foundation::RunLoop::setMain(previous);
}

}  // namespace
}  // namespace location
