/*
 * Turns the stored spring, damper and distances into the settings of a kit distance joint.
 * NewKitDescriptor supplies the descriptor type that WriteSettings casts to, and the setters store
 * their value first and then have UpdateKitJoint send the whole set to a joint that already
 * exists.
 */
#include "Runtime/Dynamics/SpringJoint.h"

#include <algorithm>

#include "External/physicskit/Joint.h"
#include "Runtime/Dynamics/Rigidbody.h"

namespace {

constexpr std::uint32_t kAllDistanceFlags = physicskit::DistanceJointMaxDistanceEnabled |
                                            physicskit::DistanceJointMinDistanceEnabled |
                                            physicskit::DistanceJointSpringEnabled;

}  // namespace

IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)

void SpringJoint::Reset()
{
    Super::Reset();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.5f;
    m_Spring = 2.0f;
    m_Damper = 0.2f;
}

std::unique_ptr<physicskit::JointDesc> SpringJoint::NewKitDescriptor() const
{
    return std::make_unique<physicskit::DistanceJointDesc>();
}

void SpringJoint::WriteSettings(physicskit::JointDesc& desc) const
{
    auto& distance = static_cast<physicskit::DistanceJointDesc&>(desc);
    distance.spring.spring = m_Spring;
    distance.spring.damper = m_Damper;
    // The distances may be stored in either order: a minimum of 3 and a maximum of 1 reach the kit
    // as 1 and 3.
    distance.minDistance = std::min(m_MinDistance, m_MaxDistance);
    distance.maxDistance = std::max(m_MinDistance, m_MaxDistance);
    distance.flags |= kAllDistanceFlags;
}

void SpringJoint::UpdateKitJoint()
{
    physicskit::Joint* joint = GetKitJoint();
    if (joint == nullptr)
        return;
    // WriteSettings fills in only the spring, distances and flags, so the rest of the descriptor
    // goes back to the joint as it was read.
    std::unique_ptr<physicskit::JointDesc> desc = ReadKitDescriptor();
    WriteSettings(*desc);
    joint->loadFromDesc(*desc);
}

void SpringJoint::SetSpring(float spring)
{
    m_Spring = spring;
    UpdateKitJoint();
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = damper;
    UpdateKitJoint();
}

void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    UpdateKitJoint();
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    UpdateKitJoint();
}
