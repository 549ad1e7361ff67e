/*
 * Builds a six-axis kit descriptor with all three linear and all three angular motions locked,
 * leaving no freedom between the two bodies.
 */
#include "Runtime/Dynamics/FixedJoint.h"

#include "External/physicskit/Joint.h"
#include "Runtime/Dynamics/Rigidbody.h"

IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

std::unique_ptr<physicskit::JointDesc> FixedJoint::NewKitDescriptor() const
{
    auto desc = std::make_unique<physicskit::D6JointDesc>();
    desc->xMotion = desc->yMotion = desc->zMotion = physicskit::D6MotionLocked;
    desc->twistMotion = desc->swing1Motion = desc->swing2Motion = physicskit::D6MotionLocked;
    return desc;
}
