/*
 * Translates hinge settings from degrees into the kit's radians and applies them to a revolute
 * joint. WriteSettings fills a whole descriptor from the stored fields when the base class builds
 * or reloads the joint, while the setters store a value and pass just that part to a live joint.
 * Without a live joint the stored value waits for the next build.
 */
#include "Runtime/Dynamics/HingeJoint.h"

#include "External/physicskit/Joint.h"
#include "Runtime/Dynamics/Rigidbody.h"

namespace {

// Whole ends are exchanged, so bounce and hardness travel with their angle: min 30 and max -45
// give low -45 with the max settings and high 30 with the min settings, both in radians.
physicskit::JointLimitPairDesc KitLimits(const JointLimits& limits)
{
    physicskit::JointLimitPairDesc pair;
    pair.low = {JointRadians(limits.min), limits.minBounce, limits.minHardness};
    pair.high = {JointRadians(limits.max), limits.maxBounce, limits.maxHardness};
    if (pair.low.value > pair.high.value)
        std::swap(pair.low, pair.high);
    return pair;
}

physicskit::SpringDesc KitSpring(const JointSpring& spring)
{
    // Only the target is an angle and is converted: 90 degrees becomes about 1.571.
    return {spring.spring, spring.damper, JointRadians(spring.targetPosition)};
}

physicskit::MotorDesc KitMotor(const JointMotor& motor)
{
    return {JointRadians(motor.targetVelocity), motor.force, motor.freeSpin != 0};
}

}  // namespace

IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)

std::unique_ptr<physicskit::JointDesc> HingeJoint::NewKitDescriptor() const
{
    return std::make_unique<physicskit::RevoluteJointDesc>();
}

void HingeJoint::WriteSettings(physicskit::JointDesc& desc) const
{
    // The cast relies on NewKitDescriptor above, which makes a RevoluteJointDesc for this class.
    auto& revolute = static_cast<physicskit::RevoluteJointDesc&>(desc);
    revolute.motor = KitMotor(m_Motor);
    revolute.limit = KitLimits(m_Limits);
    revolute.spring = KitSpring(m_Spring);
    // Replaces the whole flag word, including any flags read back from a live joint.
    revolute.flags = (m_UseMotor ? physicskit::RevoluteJointMotorEnabled : 0u) |
                     (m_UseLimits ? physicskit::RevoluteJointLimitEnabled : 0u) |
                     (m_UseSpring ? physicskit::RevoluteJointSpringEnabled : 0u);
}

void HingeJoint::SetKitFlag(std::uint32_t flag, bool on)
{
    // Reads the current flags and changes one, so switching the motor leaves limits and spring as
    // they were.
    if (physicskit::Joint* joint = GetKitJoint())
        joint->setFlags(on ? joint->getFlags() | flag : joint->getFlags() & ~flag);
}

void HingeJoint::SetUseLimits(bool use)
{
    m_UseLimits = use;
    SetKitFlag(physicskit::RevoluteJointLimitEnabled, use);
}

void HingeJoint::SetUseMotor(bool use)
{
    m_UseMotor = use;
    SetKitFlag(physicskit::RevoluteJointMotorEnabled, use);
}

void HingeJoint::SetUseSpring(bool use)
{
    m_UseSpring = use;
    SetKitFlag(physicskit::RevoluteJointSpringEnabled, use);
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = limits;
    if (physicskit::Joint* joint = GetKitJoint())
        joint->setLimits(KitLimits(limits));
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    m_Spring = spring;
    if (physicskit::Joint* joint = GetKitJoint())
        joint->setSpring(KitSpring(spring));
}

void HingeJoint::SetMotor(const JointMotor& motor)
{
    m_Motor = motor;
    if (physicskit::Joint* joint = GetKitJoint())
        joint->setMotor(KitMotor(motor));
}

float HingeJoint::GetAngle() const
{
    const physicskit::Joint* joint = GetKitJoint();
    return joint != nullptr ? JointDegrees(joint->getAngle()) : 0.0f;
}

float HingeJoint::GetVelocity() const
{
    const physicskit::Joint* joint = GetKitJoint();
    return joint != nullptr ? JointDegrees(joint->getVelocity()) : 0.0f;
}
