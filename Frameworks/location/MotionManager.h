#pragma once
// The device's motion sensors. There is no sensor here: the accelerometer is
// a setting, one fixed reading in g, or else the accelerations of the sensor
// script, timed from the start of updates (neither: the device has no
// accelerometer). Updates come on the main run loop at the interval asked
// for, but no faster than a device delivers them (100 a second); a handler
// may be given no data (before the script's first reading, say).

#include "Frameworks/foundation/Timer.h"
#include "Frameworks/location/Acceleration.h"

#include <functional>
#include <memory>
#include <optional>

namespace location {

class MotionManager {
public:
    using AccelerometerHandler = std::function<void(const std::optional<Acceleration>& data)>;
    static constexpr double kFastestInterval = 0.01;

    static void setFixedAcceleration(std::optional<Acceleration> reading);

    MotionManager() = default;
    ~MotionManager() { stopAccelerometerUpdates(); }
    MotionManager(const MotionManager&) = delete;
    MotionManager& operator=(const MotionManager&) = delete;

    bool isAccelerometerAvailable() const;
    double accelerometerUpdateInterval() const { return interval_; }
    void setAccelerometerUpdateInterval(double seconds) { interval_ = seconds; }
    void startAccelerometerUpdates(AccelerometerHandler handler);
    void stopAccelerometerUpdates();
    bool isAccelerometerActive() const { return timer_ != nullptr; }

private:
    double interval_ = kFastestInterval;
    std::shared_ptr<foundation::Timer> timer_;
};

}  // namespace location
