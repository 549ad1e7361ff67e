#pragma once

#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"

// The gyroscope as scripts see it: the motion values are read once per frame
// from the motion manager, which exists only while a script has the gyroscope
// enabled. A device without a gyroscope is tried once; after that enabling
// does nothing. Main thread only.

constexpr float kFastestGyroUpdateInterval = 1.0f / 60.0f;
constexpr float kDefaultGyroUpdateInterval = 1.0f / 30.0f;

// Once per frame, before the touches.
void ReadMotionValues();
void StartMotionManager();
void SetGyroEnabled(int index, bool enabled);
// Clamped to 1/60 s .. 1 s.
void SetGyroUpdateInterval(int index, float seconds);
bool IsGyroAvailable();

namespace GyroscopeImpl
{
Vector3f GetRotationRate();
Vector3f GetRotationRateUnbiased();
Vector3f GetGravity();
Vector3f GetUserAcceleration();
Quaternionf GetAttitude();
// Whether a motion manager exists.
bool GetEnabled();
// 0 without a motion manager.
float GetUpdateInterval();
} // namespace GyroscopeImpl

// As a fresh process has it: no manager, not given up, the default interval.
void ResetGyroscope();
