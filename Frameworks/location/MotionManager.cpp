/*
 * Serves sensor readings from one set of settings shared by all managers. Accelerometer readings
 * are pushed to a handler by a repeating timer, while gyroscope and device motion are polled and
 * give a value only when their own updates are on. The settings are read afresh at each poll and
 * tick, but the sensor script is captured when updates start.
 */
#include "Frameworks/location/MotionManager.h"

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/location/SensorScript.h"

#include <algorithm>
#include <mutex>

namespace location {

namespace {

struct MotionSettings {
    std::mutex mutex;
    std::optional<Acceleration> reading;
    MotionHardware hardware;
};

MotionSettings& motionSettings()
{
    static MotionSettings fixed;
    return fixed;
}

std::optional<Acceleration> fixedReading()
{
    std::lock_guard lock(motionSettings().mutex);
    return motionSettings().reading;
}

}  // namespace

void MotionManager::setFixedAcceleration(std::optional<Acceleration> reading)
{
    std::lock_guard lock(motionSettings().mutex);
    motionSettings().reading = reading;
}

void MotionManager::setHardware(const MotionHardware& hardware)
{
    std::lock_guard lock(motionSettings().mutex);
    motionSettings().hardware = hardware;
}

// Returns a copy, so callers can read it after the lock is released.
MotionHardware MotionManager::hardware()
{
    std::lock_guard lock(motionSettings().mutex);
    return motionSettings().hardware;
}

std::unique_ptr<MotionManager> MotionManager::make()
{
    return hardware().managerAvailable ? std::make_unique<MotionManager>() : nullptr;
}

std::optional<RotationRate> MotionManager::gyroData() const
{
    return gyroActive_ ? hardware().gyroData : std::nullopt;
}

std::optional<DeviceMotion> MotionManager::deviceMotion() const
{
    return deviceMotionActive_ ? hardware().deviceMotion : std::nullopt;
}

bool MotionManager::isAccelerometerAvailable() const
{
    if (fixedReading())
        return true;
    const std::optional<SensorScript> script = SensorScript::current();
    return script && !script->accelerations.empty();
}

void MotionManager::startAccelerometerUpdates(AccelerometerHandler handler)
{
    // Comes before the handler check, so starting with an empty handler simply stops the updates.
    stopAccelerometerUpdates();
    if (!handler)
        return;
    const foundation::TimeInterval start = foundation::RunLoop::main().now();
    // Intervals under 0.01, zero and negative ones included, are raised to 0.01. The interval is
    // read only here, so a later change waits for the next start.
    timer_ = foundation::RunLoop::main().scheduleTimer(
        std::max(interval_, kFastestInterval), true,
        [handler = std::move(handler), start, script = SensorScript::current()](foundation::Timer&) {
            // Looked up at each tick: a fixed reading set during updates takes over from the
            // script at once, and clearing it goes back to the script at the time elapsed since
            // the start.
            if (const std::optional<Acceleration> fixed = fixedReading())
                handler(fixed);
            else
                handler(script ? script->accelerationAt(foundation::RunLoop::main().now() - start) : std::nullopt);
        });
}

void MotionManager::stopAccelerometerUpdates()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

}  // namespace location
