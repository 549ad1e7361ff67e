/*
 * Holds joint spring, motor and limit settings as plain values and converts angles between degrees
 * and radians. The structs do no conversion themselves: a degree value has to pass through
 * JointRadians on its way to the kit, and a kit angle through JointDegrees on its way back. Each
 * Transfer fixes the names and the order of the stored fields.
 */
#pragma once

#include <cstdint>

// Settings the hinge joint keeps in degrees; the kit takes radians.

inline float JointRadians(float degrees)
{
    constexpr float kPi = 3.1415927f;
    // A half turn of 180 degrees gives 0.5 * 2 * kPi, about 3.1416.
    return degrees / 360.0f * 2.0f * kPi;
}

inline float JointDegrees(float radians)
{
    constexpr float kPi = 3.1415927f;
    // The inverse of JointRadians: kPi radians gives 0.5 turns, times 360 is 180 degrees.
    return radians * 0.5f / kPi * 360.0f;
}

struct JointSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;  // degrees

    static const char* GetTypeString() { return "JointSpring"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
        transfer.Transfer(spring, "spring", kDebugOnlyMetaFlag);
        transfer.Transfer(damper, "damper", kDebugOnlyMetaFlag);
        transfer.Transfer(targetPosition, "targetPosition", kDebugOnlyMetaFlag);
    }
};

struct JointMotor
{
    float targetVelocity = 0.0f;  // degrees per second
    float force = 0.0f;
    int freeSpin = 0;

    static const char* GetTypeString() { return "JointMotor"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
        constexpr std::uint32_t kBoolLikeMetaFlag = 0x100;
        transfer.Transfer(targetVelocity, "targetVelocity", kDebugOnlyMetaFlag);
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", kBoolLikeMetaFlag);
    }
};

// The hardness values pass to the kit unchanged and are not stored.
struct JointLimits
{
    float min = 0.0f;  // degrees
    float minBounce = 0.0f;
    float minHardness = 0.0f;
    float max = 0.0f;  // degrees
    float maxBounce = 0.0f;
    float maxHardness = 0.0f;

    static const char* GetTypeString() { return "JointLimits"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
        // Both angles are stored before both bounces, unlike the order of declaration; reordering
        // these calls changes the stored layout.
        transfer.Transfer(min, "min", kDebugOnlyMetaFlag);
        transfer.Transfer(max, "max", kDebugOnlyMetaFlag);
        transfer.Transfer(minBounce, "minBounce", kDebugOnlyMetaFlag);
        transfer.Transfer(maxBounce, "maxBounce", kDebugOnlyMetaFlag);
    }
};
