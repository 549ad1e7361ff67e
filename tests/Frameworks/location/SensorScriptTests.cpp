/*
 * Checks the text format for timed sensor readings and how the location manager, the motion
 * manager and the shared accelerometer play it back. A parsed script is made current for the whole
 * process, and each consumer counts its times from the moment its own updates start. A virtual
 * clock moves everything forward, and recording delegates keep what arrives for comparison.
 */
#include "Frameworks/location/Accelerometer.h"
#include "Frameworks/location/LocationManager.h"
#include "Frameworks/location/MotionManager.h"
#include "Frameworks/location/SensorScript.h"

#include "tests/support/TemporaryDirectory.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"

#include <gtest/gtest.h>

#include <fstream>

namespace location {
namespace {

// A script that fails to parse marks the test as failed with the parser's message. The empty
// script returned then lets the test go on without reading an empty optional.
SensorScript scriptFrom(std::string_view text)
{
    ParsedSensorScript parsed = SensorScript::parse(text);
    EXPECT_TRUE(parsed.script) << parsed.error;
    return parsed.script.value_or(SensorScript{});
}

TEST(SensorScript, ReadingsAreTimedAndSortedAndABadLineRefusesTheScript)
{
    // The lines are out of order on purpose, and one uses a tab as separator. After sorting, the
    // accelerations stand at 0.1 and 0.2, and a query returns the latest reading at or before its
    // time without blending: 0.15 gives the one from 0.1.
    const SensorScript script = scriptFrom("# turning round\n"
                                           "0.5 heading 90\n"
                                           "\n"
                                           "0 heading 10\n"
                                           "0.2\taccel 0 -1 0\n"
                                           "1 calibrate\n"
                                           "0.1 accel 0 -0.5 -0.5\n");
    ASSERT_EQ(script.headings.size(), 2u);
    EXPECT_EQ(script.headings[0].degrees, 10);
    EXPECT_EQ(script.headings[1].at, 0.5);
    EXPECT_EQ(script.calibrations, std::vector<double>{1});
    EXPECT_EQ(script.accelerationAt(0.05), std::nullopt) << "nothing before the first reading";
    EXPECT_EQ(script.accelerationAt(0.15), (Acceleration{0, -0.5, -0.5}));
    EXPECT_EQ(script.accelerationAt(9), (Acceleration{0, -1, 0})) << "the last reading stays";

    // One bad line rejects the whole script, even after a good one, as the first case shows. Lines
    // are counted from 1. The others cover a negative time, too few or too many values, a value
    // that is not finite and an unknown word.
    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"0 heading 10\nsoon heading 20", "line 2"},
        {"-1 heading 20", "line 1"},
        {"0 heading", "line 1"},
        {"0 accel 0 1", "line 1"},
        {"0 accel 0 1 nan", "line 1"},
        {"0 calibrate 3", "line 1"},
        {"0 tilt 3", "line 1"},
    };
    for (const auto& c : bad) {
        const ParsedSensorScript parsed = SensorScript::parse(c.text);
        EXPECT_FALSE(parsed.script) << c.text;
        EXPECT_TRUE(parsed.error.starts_with(c.error)) << c.text << ": " << parsed.error;
    }
    quorva::test::TemporaryDirectory folder;
    EXPECT_FALSE(SensorScript::load(folder.file("missing.txt")).script);
    std::ofstream(folder.file("bad.txt")) << "0 heading x\n";
    EXPECT_EQ(SensorScript::load(folder.file("bad.txt")).error.find(folder.file("bad.txt")), 0u)
        << "the error names the file";
}

class RecordingDelegate : public LocationManagerDelegate {
public:
    void locationManagerDidUpdateToLocationFromLocation(LocationManager&, const Location& newLocation,
                                                        const std::optional<Location>& oldLocation) override
    {
        // Keeps the new and the old location together, so a test can check that each fix names its
        // predecessor.
        fixes.emplace_back(newLocation, oldLocation);
    }
    void locationManagerDidUpdateHeading(LocationManager&, double degrees) override { headings.push_back(degrees); }
    void locationManagerDidFailWithError(LocationManager&, const std::string& error) override
    {
        errors.push_back(error);
    }
    // The answer decides whether the manager may show a calibration, which the tests read back as
    // a count.
    bool locationManagerShouldDisplayHeadingCalibration(LocationManager&) override { return allowCalibration; }

    std::vector<std::pair<Location, std::optional<Location>>> fixes;
    std::vector<double> headings;
    std::vector<std::string> errors;
    bool allowCalibration = true;
};

// Gives each test its own run loop and clock, and afterwards clears the script and the fixed
// values, which are static. Managers created in a test body are destroyed before the fixture's
// members, so the shared delegate outlives those that point to it.
class SensorsTest : public ::testing::Test {
protected:
    void SetUp() override { previous = foundation::RunLoop::setMain(foundation::RunLoop::create(clock)); }
    void TearDown() override
    {
        SensorScript::setCurrent(std::nullopt);
        LocationManager::setFixedLocation(std::nullopt);
        LocationManager::setFixedHeading(std::nullopt);
        LocationManager::setStorePath("");
        foundation::RunLoop::setMain(previous);
    }
    std::shared_ptr<foundation::VirtualClock> clock = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<foundation::RunLoop> previous;
    RecordingDelegate delegate;
};

TEST_F(SensorsTest, ScriptedHeadingsArriveOnTimeThroughTheHeadingFilter)
{
    EXPECT_FALSE(LocationManager::headingAvailable());
    // With the default filter 359.5 is delivered, 0.2 is dropped and 2 passes, as it lies 2.5
    // degrees from 359.5 when measured across north. The final 2.5 is only half a degree from 2
    // and is dropped as well.
    SensorScript::setCurrent(scriptFrom("0 heading 359.5\n0.1 heading 0.2\n0.2 heading 2\n0.3 calibrate\n"
                                        "0.4 heading 2.5\n"));
    EXPECT_TRUE(LocationManager::headingAvailable());
    clock->advance(5);  // the script's times count from the start of updates, not of the process

    LocationManager filtered;
    filtered.setDelegate(&delegate);
    std::vector<double> handled;
    filtered.startUpdatingHeading([&](double degrees) { handled.push_back(degrees); });
    clock->advance(0.15);
    EXPECT_EQ(delegate.headings, std::vector<double>{359.5}) << "0.7 degrees across north is under the filter";
    clock->advance(1);
    EXPECT_EQ(delegate.headings, (std::vector<double>{359.5, 2}));
    // The handler and the delegate are served side by side and must see the same filtered values.
    EXPECT_EQ(handled, delegate.headings);
    EXPECT_EQ(filtered.headingCalibrationsShown(), 1);

    RecordingDelegate everyChange;
    everyChange.allowCalibration = false;
    LocationManager unfiltered;
    unfiltered.setDelegate(&everyChange);
    unfiltered.setHeadingFilter(LocationManager::kHeadingFilterNone);
    unfiltered.setDesiredAccuracy(LocationManager::kAccuracyBest);
    unfiltered.startUpdatingHeading();
    // Without a filter the 0.2 comes through too. Stopping at 0.25 s is before the calibration at
    // 0.3 and the heading at 0.4, so neither is due, and the extra second shows that nothing
    // arrives late.
    clock->advance(0.25);
    unfiltered.stopUpdatingHeading();
    clock->advance(1);
    EXPECT_EQ(everyChange.headings, (std::vector<double>{359.5, 0.2, 2}));
    EXPECT_EQ(unfiltered.headingCalibrationsShown(), 0);

    // The delegate already holds three headings from the manager above, so a total of 4 means that
    // the fixed value is delivered once and not repeated during the second.
    LocationManager::setFixedHeading(45);
    LocationManager fixedWins;
    fixedWins.setDelegate(&everyChange);
    fixedWins.startUpdatingHeading();
    clock->advance(1);
    EXPECT_EQ(everyChange.headings.back(), 45);
    EXPECT_EQ(everyChange.headings.size(), 4u) << "the setting takes the place of the script";
}

TEST_F(SensorsTest, TheDelegateGetsEachFixWithTheOneBeforeOrTheFailure)
{
    quorva::test::TemporaryDirectory folder;
    LocationManager::setStorePath(folder.file("none.txt"));
    // With no file to read, the delegate is told once that the location is unknown. This manager
    // is never stopped and shares its delegate with the next one, so the final totals of two fixes
    // and one error also show that it neither repeats its error nor picks up the new file.
    LocationManager lost;
    lost.setDelegate(&delegate);
    lost.startUpdatingLocation();
    clock->advance(1);
    EXPECT_EQ(delegate.errors, std::vector<std::string>{LocationManager::kLocationUnknown});

    std::ofstream(folder.file("walk.txt")) << "37.42,-122.08\n37.43,-122.09\n";
    LocationManager::setStorePath(folder.file("walk.txt"));
    LocationManager walking;
    walking.setDelegate(&delegate);
    walking.startUpdatingLocation();
    // The fixes come one second apart, so 1.5 s covers both. The first has no predecessor, and the
    // second names the first as the old location.
    clock->advance(1.5);
    ASSERT_EQ(delegate.fixes.size(), 2u);
    EXPECT_EQ(delegate.fixes[0].second, std::nullopt);
    EXPECT_EQ(delegate.fixes[1].second, (Location{37.42, -122.08}));
    EXPECT_EQ(delegate.fixes[1].first, (Location{37.43, -122.09}));
    EXPECT_EQ(delegate.errors.size(), 1u);
}

class RecordingAccelerometerDelegate : public AccelerometerDelegate {
public:
    void accelerometerDidAccelerate(const Acceleration& acceleration) override { readings.push_back(acceleration); }
    std::vector<Acceleration> readings;
};

TEST_F(SensorsTest, TheMotionManagerAndTheSharedAccelerometerFollowTheScript)
{
    SensorScript::setCurrent(scriptFrom("0.15 accel 0 -1 0\n0.25 accel 0 -0.5 -0.5\n"));
    MotionManager motion;
    EXPECT_TRUE(motion.isAccelerometerAvailable());
    std::vector<std::optional<Acceleration>> readings;
    motion.setAccelerometerUpdateInterval(0.1);
    motion.startAccelerometerUpdates([&](const std::optional<Acceleration>& data) { readings.push_back(data); });
    // Ticks fall at 0.1, 0.2 and 0.3 s. The first comes before the reading at 0.15 and carries no
    // data, the second sees that reading, and the third sees the one from 0.25. Ending at 0.35
    // keeps the count clear of a tick's exact time.
    clock->advance(0.35);
    EXPECT_EQ(readings, (std::vector<std::optional<Acceleration>>{
                            std::nullopt, Acceleration{0, -1, 0}, Acceleration{0, -0.5, -0.5}}));
    motion.stopAccelerometerUpdates();

    Accelerometer& shared = Accelerometer::shared();
    RecordingAccelerometerDelegate listener;
    shared.setUpdateInterval(0.01);
    // Setting the delegate starts the readings, and the script's time begins again here, although
    // 0.35 s have already passed on the clock. This delegate takes a plain acceleration, so it is
    // not called at all until there is data.
    shared.setDelegate(&listener);
    clock->advance(0.145);
    EXPECT_TRUE(listener.readings.empty()) << "nothing before the first reading is due";
    // This brings the time since the start to 0.295 s, past both readings, so the first and last
    // values received must be the two from the script.
    clock->advance(0.15);
    ASSERT_FALSE(listener.readings.empty());
    EXPECT_EQ(listener.readings.front(), (Acceleration{0, -1, 0}));
    EXPECT_EQ(listener.readings.back(), (Acceleration{0, -0.5, -0.5}));
    // The accelerometer is shared and outlives this test, while the listener is a local object.
    // Clearing the delegate ends the updates and keeps the accelerometer from holding a pointer to
    // a destroyed listener.
    shared.setDelegate(nullptr);
    const std::size_t stopped = listener.readings.size();
    clock->advance(1);
    EXPECT_EQ(listener.readings.size(), stopped);
    EXPECT_EQ(shared.delegate(), nullptr);
}

}  // namespace
}  // namespace location
