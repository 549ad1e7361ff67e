#pragma once

#include <cstdint>

#include "External/physicskit/Joint.h"
#include "Runtime/Dynamics/JointSettings.h"

// Settings the character and configurable joints keep for the kit's six-axis
// joint; angles in degrees, the kit takes radians.

struct SoftJointLimit
{
    float limit = 0.0f;  // degrees for angular limits, distance for the linear one
    float bounciness = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;

    static const char* GetTypeString() { return "SoftJointLimit"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
        transfer.Transfer(limit, "limit", kDebugOnlyMetaFlag);
        transfer.Transfer(bounciness, "bounciness", kDebugOnlyMetaFlag);
        transfer.Transfer(spring, "spring", kDebugOnlyMetaFlag);
        transfer.Transfer(damper, "damper", kDebugOnlyMetaFlag);
    }
};

// The mode is the kit's drive type: 0 drives nothing.
struct JointDrive
{
    int mode = 0;
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = physicskit::kUnlimited;

    static const char* GetTypeString() { return "JointDrive"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
        transfer.SetVersion(2);
        transfer.Transfer(mode, "mode", kDebugOnlyMetaFlag);
        transfer.Transfer(positionSpring, "positionSpring", kDebugOnlyMetaFlag);
        transfer.Transfer(positionDamper, "positionDamper", kDebugOnlyMetaFlag);
        transfer.Transfer(maximumForce, "maximumForce", kDebugOnlyMetaFlag);
    }
};

physicskit::SoftLimitDesc KitLinearLimit(const SoftJointLimit& limit);
physicskit::SoftLimitDesc KitAngularLimit(const SoftJointLimit& limit);
// The two twist ends in radians, exchanged whole when low lies above high.
physicskit::SoftLimitPairDesc KitTwistLimits(const SoftJointLimit& low, const SoftJointLimit& high);
physicskit::D6DriveDesc KitDrive(const JointDrive& drive);
