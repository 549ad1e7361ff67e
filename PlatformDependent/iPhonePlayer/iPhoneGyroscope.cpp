/*
 * Owns the one motion manager and a snapshot of its readings. Enabling creates the manager,
 * ReadMotionValues copies its current data into the snapshot, and the getters in GyroscopeImpl
 * return that copy, so values read between two calls of ReadMotionValues belong together. Holding
 * a manager is what counts as enabled; disabling releases it.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneGyroscope.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "Frameworks/location/MotionManager.h"

namespace
{
constexpr float kIdleUpdateInterval = 1.0f;

struct MotionValues
{
    Vector3f rotationRate{0.0f, 0.0f, 0.0f};
    Vector3f rotationRateUnbiased{0.0f, 0.0f, 0.0f};
    Vector3f gravity{0.0f, 0.0f, 0.0f};
    Vector3f userAcceleration{0.0f, 0.0f, 0.0f};
    // The identity rotation, so a missing attitude reads as no turn rather than as an invalid
    // all-zero quaternion.
    Quaternionf attitude{0.0f, 0.0f, 0.0f, 1.0f};
};

struct MotionState
{
    std::unique_ptr<location::MotionManager> manager;
    // The requested interval outlives disabling and is applied at the next start, whereas
    // currentInterval is zero while no manager is held.
    float desiredInterval = kDefaultGyroUpdateInterval;
    float currentInterval = 0.0f;
    // Set when no usable gyroscope was found; later enable calls then return at once until
    // ResetGyroscope clears it.
    bool gaveUp = false;
    MotionValues values;
};

// Never destroyed: at exit the manager would stop its timers on a run loop already gone.
MotionState& gMotion = *new MotionState;

template <class Triple> Vector3f ToVector(const Triple& value)
{
    return Vector3f(static_cast<float>(value.x), static_cast<float>(value.y), static_cast<float>(value.z));
}

void SetManagerIntervals(location::MotionManager& manager, double seconds)
{
    manager.setGyroUpdateInterval(seconds);
    manager.setDeviceMotionUpdateInterval(seconds);
}

void StopAllUpdates(location::MotionManager& manager)
{
    manager.stopGyroUpdates();
    manager.stopDeviceMotionUpdates();
    manager.stopAccelerometerUpdates();
}
} // namespace

void ReadMotionValues()
{
    // Starts from the defaults, so a reading that is absent this time becomes zero or identity
    // instead of keeping its old value.
    MotionValues values;
    if (gMotion.manager != nullptr)
    {
        // The raw rate and the device motion are separate sources; either may be present without
        // the other.
        if (const std::optional<location::RotationRate> gyro = gMotion.manager->gyroData())
            values.rotationRate = ToVector(*gyro);
        if (const std::optional<location::DeviceMotion> motion = gMotion.manager->deviceMotion())
        {
            const location::Attitude& attitude = motion->attitude;
            values.attitude = Quaternionf(static_cast<float>(attitude.x), static_cast<float>(attitude.y),
                                          static_cast<float>(attitude.z), static_cast<float>(attitude.w));
            values.rotationRateUnbiased = ToVector(motion->rotationRate);
            values.userAcceleration = ToVector(motion->userAcceleration);
            values.gravity = ToVector(motion->gravity);
        }
    }
    gMotion.values = values;
}

void StartMotionManager()
{
    if (gMotion.manager != nullptr || gMotion.gaveUp)
        return;
    gMotion.manager = location::MotionManager::make();
    if (gMotion.manager != nullptr && gMotion.manager->isGyroAvailable())
    {
        gMotion.currentInterval = gMotion.desiredInterval;
        gMotion.manager->startGyroUpdates();
        gMotion.manager->startDeviceMotionUpdates();
        gMotion.manager->stopAccelerometerUpdates();
        SetManagerIntervals(*gMotion.manager, gMotion.currentInterval);
        return;
    }
    if (gMotion.manager != nullptr)
        StopAllUpdates(*gMotion.manager);
    // Dropping a manager without a gyroscope keeps GetEnabled false after a failed start.
    gMotion.manager.reset();
    gMotion.gaveUp = true;
}

void SetGyroEnabled(int /*index*/, bool enabled)
{
    if (enabled)
    {
        StartMotionManager();
        return;
    }
    // The snapshot is left as it was, so the getters return the last readings until
    // ReadMotionValues next runs and puts the defaults back.
    if (gMotion.manager == nullptr)
        return;
    SetManagerIntervals(*gMotion.manager, kIdleUpdateInterval);
    StopAllUpdates(*gMotion.manager);
    gMotion.manager.reset();
    gMotion.currentInterval = 0.0f;
}

void SetGyroUpdateInterval(int /*index*/, float seconds)
{
    // A NaN would pass both bounds of a clamp; it asks for nothing sensible, so the fastest rate stands in.
    const float interval =
        seconds >= kFastestGyroUpdateInterval ? std::min(seconds, 1.0f) : kFastestGyroUpdateInterval;
    // Stored even without a manager, so an interval set before enabling still takes effect in
    // StartMotionManager. A request of 5 seconds is held to 1.
    gMotion.desiredInterval = interval;
    if (gMotion.manager == nullptr)
        return;
    gMotion.currentInterval = interval;
    SetManagerIntervals(*gMotion.manager, interval);
}

bool IsGyroAvailable()
{
    // False while disabled, whatever the hardware offers, because the question goes to the held
    // manager.
    return gMotion.manager != nullptr && gMotion.manager->isGyroAvailable();
}

void ResetGyroscope()
{
    // Assigning a fresh state destroys any manager, restores the default interval and allows
    // another start after an earlier failure.
    gMotion = MotionState();
}

namespace GyroscopeImpl
{
Vector3f GetRotationRate()
{
    return gMotion.values.rotationRate;
}

Vector3f GetRotationRateUnbiased()
{
    return gMotion.values.rotationRateUnbiased;
}

Vector3f GetGravity()
{
    return gMotion.values.gravity;
}

Vector3f GetUserAcceleration()
{
    return gMotion.values.userAcceleration;
}

Quaternionf GetAttitude()
{
    return gMotion.values.attitude;
}

bool GetEnabled()
{
    return gMotion.manager != nullptr;
}

float GetUpdateInterval()
{
    // The interval in use, not the requested one: zero while disabled, even after
    // SetGyroUpdateInterval.
    return gMotion.currentInterval;
}
} // namespace GyroscopeImpl
