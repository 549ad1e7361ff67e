#pragma once

#include <cstdint>

#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Misc/InstalledHooks.h"

// What scripts read of the device's own sensors: touches, the accelerometer,
// the gyroscope, the location service and the compass. The shell fills
// these; without it there are no touches or samples, every sensor is off and
// every reading is zero. The records are the layouts scripts receive.

struct ScriptTouch
{
    std::int32_t touchId = 0;
    Vector2f position{0.0f, 0.0f};
    Vector2f deltaPosition{0.0f, 0.0f};
    float deltaTime = 0.0f;
    std::int32_t tapCount = 0;
    // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled.
    std::int32_t phase = 0;
};
static_assert(sizeof(ScriptTouch) == 32, "MirunEngine.Touch is 32 bytes");

struct ScriptAccelerationEvent
{
    Vector3f acceleration{0.0f, 0.0f, 0.0f};
    float deltaTime = 0.0f;
};
static_assert(sizeof(ScriptAccelerationEvent) == 16, "MirunEngine.AccelerationEvent is 16 bytes");

// The float64 first: on x86_64 the record ends in 4 bytes of padding.
struct ScriptLocationInfo
{
    double timestamp = 0.0;
    float latitude = 0.0f;
    float longitude = 0.0f;
    float altitude = 0.0f;
    float horizontalAccuracy = 0.0f;
    float verticalAccuracy = 0.0f;
};
static_assert(sizeof(ScriptLocationInfo) == 32, "MirunEngine.LocationInfo is 32 bytes on x86_64");

// Both headings already corrected for the screen orientation, in [0, 360).
struct ScriptHeading
{
    float magneticHeading = 0.0f;
    float trueHeading = 0.0f;
    Vector3f rawVector{0.0f, 0.0f, 0.0f};
    double timestamp = 0.0;
};

class DeviceInputHooks
{
public:
    virtual ~DeviceInputHooks() = default;

    // The touches current in this frame, in slot order; false when the
    // index-th one is gone.
    virtual int GetTouchCount() { return 0; }
    virtual bool GetTouch(int /*index*/, ScriptTouch& /*touch*/) { return false; }
    virtual Vector3f GetAcceleration() { return Vector3f(0.0f, 0.0f, 0.0f); }
    // The samples of the latest frame that had samples, oldest first.
    virtual int GetAccelerationEventCount() { return 0; }
    virtual bool GetAccelerationEvent(int /*index*/, ScriptAccelerationEvent& /*event*/) { return false; }
    // Switches the device's orientation notifications on at the first call.
    virtual int GetDeviceOrientation() { return 0; }
    virtual bool GetMultiTouchEnabled() { return false; }
    virtual void SetMultiTouchEnabled(bool) {}

    virtual bool IsGyroAvailable() { return false; }
    virtual int GetMainGyroIndex() { return 0; }
    virtual void SetGyroEnabled(bool) {}
    virtual bool GetGyroEnabled() { return false; }
    // Clamped by the shell to 1/60 s .. 1 s.
    virtual void SetGyroUpdateInterval(float) {}
    // 0 while the gyroscope is off.
    virtual float GetGyroUpdateInterval() { return 0.0f; }
    virtual Vector3f GetRotationRate() { return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual Vector3f GetRotationRateUnbiased() { return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual Vector3f GetGravity() { return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual Vector3f GetUserAcceleration() { return Vector3f(0.0f, 0.0f, 0.0f); }
    virtual Quaternionf GetAttitude() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }

    // Metres. Unless running: the settings apply and the status becomes initialising.
    virtual void StartLocationService(float /*desiredAccuracy*/, float /*updateDistance*/) {}
    // Only while running.
    virtual void StopLocationService() {}
    // 0 stopped, 1 initialising, 2 running, 3 failed.
    virtual int GetLocationServiceStatus() { return 0; }
    virtual ScriptLocationInfo GetLastLocation() { return ScriptLocationInfo(); }
    virtual bool IsLocationServiceEnabledByUser() { return false; }

    virtual void SetCompassEnabled(bool) {}
    // True only from the first heading on.
    virtual bool GetCompassEnabled() { return false; }
    virtual ScriptHeading GetHeading() { return ScriptHeading(); }
};
