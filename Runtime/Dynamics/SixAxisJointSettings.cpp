/*
 * Converts the joints' serialized soft limits and drives into the kit's descriptors field by
 * field; only angular limit values change, from degrees to radians.
 */
#include "Runtime/Dynamics/SixAxisJointSettings.h"

#include <utility>

physicskit::SoftLimitDesc KitLinearLimit(const SoftJointLimit& limit)
{
    return {limit.limit, limit.bounciness, limit.spring, limit.damper};
}

physicskit::SoftLimitDesc KitAngularLimit(const SoftJointLimit& limit)
{
    return {JointRadians(limit.limit), limit.bounciness, limit.spring, limit.damper};
}

physicskit::SoftLimitPairDesc KitTwistLimits(const SoftJointLimit& low, const SoftJointLimit& high)
{
    physicskit::SoftLimitPairDesc pair{KitAngularLimit(low), KitAngularLimit(high)};
    // Low 30 and high -20 degrees come out as -20 and 30, each keeping its own spring and damper.
    if (pair.low.value > pair.high.value)
        std::swap(pair.low, pair.high);
    return pair;
}

physicskit::D6DriveDesc KitDrive(const JointDrive& drive)
{
    return {static_cast<std::uint32_t>(drive.mode), drive.positionSpring, drive.positionDamper, drive.maximumForce};
}
