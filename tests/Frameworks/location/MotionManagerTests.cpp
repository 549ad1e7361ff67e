/*
 * Runs the motion manager on a virtual clock and checks both ways of getting data: accelerometer
 * readings pushed to a handler at an interval, and gyroscope and device motion values polled from
 * the manager. The fixed acceleration and the hardware description are static, so the fixture
 * resets them after each test.
 */
#include "Frameworks/location/MotionManager.h"

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"

#include <gtest/gtest.h>

namespace location {
namespace {

class MotionManagerTest : public ::testing::Test {
protected:
    // setMain() hands back the loop it replaces, which is kept for TearDown. The clock already
    // exists by now, because its member initializer runs during construction.
    void SetUp() override { previous = foundation::RunLoop::setMain(foundation::RunLoop::create(clock)); }
    void TearDown() override
    {
        MotionManager::setFixedAcceleration(std::nullopt);
        MotionManager::setHardware(MotionHardware());
        foundation::RunLoop::setMain(previous);
    }
    std::shared_ptr<foundation::VirtualClock> clock = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<foundation::RunLoop> previous;
};

TEST_F(MotionManagerTest, TheSettingsReadingArrivesAtTheIntervalButNoFasterThanTheDevice)
{
    MotionManager motion;
    EXPECT_FALSE(motion.isAccelerometerAvailable());
    MotionManager::setFixedAcceleration(Acceleration{0, -1, 0});
    EXPECT_TRUE(motion.isAccelerometerAvailable());
    // An interval of 0 is held to the device's limit of 0.01 s, so advancing by 0.1 s gives
    // exactly 10 readings.
    motion.setAccelerometerUpdateInterval(0);
    std::vector<std::optional<Acceleration>> readings;
    motion.startAccelerometerUpdates([&](const std::optional<Acceleration>& data) { readings.push_back(data); });
    EXPECT_TRUE(motion.isAccelerometerActive());
    clock->advance(0.1);
    EXPECT_EQ(readings.size(), 10u) << "100 a second at most";
    EXPECT_EQ(readings.back(), (Acceleration{0, -1, 0}));

    // Taking the setting away does not stop the updates: the next tick, 0.01 s later, still calls
    // the handler, but with nullopt. Handlers therefore have to check for data on every call.
    MotionManager::setFixedAcceleration(std::nullopt);
    clock->advance(0.01);
    EXPECT_EQ(readings.back(), std::nullopt) << "a reading without data";
    motion.stopAccelerometerUpdates();
    const std::size_t stopped = readings.size();
    clock->advance(1);
    EXPECT_EQ(readings.size(), stopped);
    EXPECT_FALSE(motion.isAccelerometerActive());
}

// The hardware has values from the beginning, yet the manager gives them out only between start
// and stop. They are readable straight after starting, with no need to advance the clock.
TEST_F(MotionManagerTest, GyroscopeAndDeviceMotionReadingsComeOnlyWhileTheirUpdatesRun)
{
    MotionHardware hardware;
    hardware.gyroAvailable = true;
    hardware.gyroData = RotationRate{1, 0, 0};
    hardware.deviceMotion = DeviceMotion();
    MotionManager::setHardware(hardware);
    MotionManager manager;
    EXPECT_FALSE(manager.gyroData());
    manager.startGyroUpdates();
    manager.startDeviceMotionUpdates();
    EXPECT_EQ(manager.gyroData(), hardware.gyroData);
    EXPECT_TRUE(manager.deviceMotion());
    manager.stopGyroUpdates();
    manager.stopDeviceMotionUpdates();
    EXPECT_FALSE(manager.gyroData());
    EXPECT_FALSE(manager.deviceMotion());
}

}  // namespace
}  // namespace location
