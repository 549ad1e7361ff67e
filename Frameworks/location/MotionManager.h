#pragma once
// The device's motion sensors. There is no sensor here: the accelerometer is
// a setting, one fixed reading in g, or else the accelerations of the sensor
// script, timed from the start of updates (neither: the device has no
// accelerometer). Updates come on the main run loop at the interval asked
// for, but no faster than a device delivers them (100 a second); a handler
// may be given no data (before the script's first reading, say).
// The gyroscope and the fused device motion are settings too (whether the
// platform has a motion manager at all, whether it has a gyroscope, and the
// readings it gives); their readings are polled while their updates run.

#include "Frameworks/foundation/Timer.h"
#include "Frameworks/location/Acceleration.h"

#include <functional>
#include <memory>
#include <optional>

namespace location {

// Radians a second about the device's axes.
struct RotationRate {
    double x = 0;
    double y = 0;
    double z = 0;
    bool operator==(const RotationRate&) const = default;
};

struct Attitude {
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 1;
    bool operator==(const Attitude&) const = default;
};

struct DeviceMotion {
    Attitude attitude;
    RotationRate rotationRate;
    Acceleration userAcceleration;
    Acceleration gravity;
    bool operator==(const DeviceMotion&) const = default;
};

struct MotionHardware {
    bool managerAvailable = true;
    bool gyroAvailable = false;
    std::optional<RotationRate> gyroData;
    std::optional<DeviceMotion> deviceMotion;
};

class MotionManager {
public:
    using AccelerometerHandler = std::function<void(const std::optional<Acceleration>& data)>;
    static constexpr double kFastestInterval = 0.01;

    static void setFixedAcceleration(std::optional<Acceleration> reading);
    static void setHardware(const MotionHardware& hardware);
    static MotionHardware hardware();
    // Null when the platform has no motion manager.
    static std::unique_ptr<MotionManager> make();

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

    bool isGyroAvailable() const { return hardware().gyroAvailable; }
    double gyroUpdateInterval() const { return gyroInterval_; }
    void setGyroUpdateInterval(double seconds) { gyroInterval_ = seconds; }
    void startGyroUpdates() { gyroActive_ = isGyroAvailable(); }
    void stopGyroUpdates() { gyroActive_ = false; }
    bool isGyroActive() const { return gyroActive_; }
    // The latest reading while the updates run; nothing otherwise.
    std::optional<RotationRate> gyroData() const;

    double deviceMotionUpdateInterval() const { return deviceMotionInterval_; }
    void setDeviceMotionUpdateInterval(double seconds) { deviceMotionInterval_ = seconds; }
    void startDeviceMotionUpdates() { deviceMotionActive_ = isGyroAvailable(); }
    void stopDeviceMotionUpdates() { deviceMotionActive_ = false; }
    bool isDeviceMotionActive() const { return deviceMotionActive_; }
    std::optional<DeviceMotion> deviceMotion() const;

private:
    double interval_ = kFastestInterval;
    std::shared_ptr<foundation::Timer> timer_;
    double gyroInterval_ = kFastestInterval;
    double deviceMotionInterval_ = kFastestInterval;
    bool gyroActive_ = false;
    bool deviceMotionActive_ = false;
};

}  // namespace location
