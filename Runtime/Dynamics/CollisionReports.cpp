/*
 * Copies what the kit reports into plain records, using userData to get from shapes to colliders,
 * from actors to bodies and from joints to components. A contact pair gives one record with its
 * points flattened into a list, stored as side 0 sees them. No script is called from here; the
 * records wait in the vectors their owner passed in.
 */
#include "Runtime/Dynamics/CollisionReports.h"

#include "External/physicskit/Actor.h"
#include "External/physicskit/Joint.h"
#include "External/physicskit/Shape.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/KitPose.h"

namespace {

Collider* ColliderOf(const physicskit::Shape* shape)
{
    // The void pointer must have been stored as a Collider pointer, since the cast cannot adjust a
    // derived one.
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}

Collider* FirstColliderOf(const physicskit::Actor* actor)
{
    // The count is checked first because front() on an empty list is undefined.
    return actor != nullptr && actor->getNbShapes() != 0 ? ColliderOf(actor->getShapes().front().get()) : nullptr;
}

Vector3f VelocityOf(const physicskit::Actor* actor)
{
    return actor != nullptr && actor->isDynamic() ? FromKitVector(actor->getLinearVelocity()) : Vector3f(0, 0, 0);
}

}  // namespace

void TriggerMessage::onTrigger(physicskit::Shape& triggerShape, physicskit::Shape& otherShape,
                               physicskit::TriggerStatus status)
{
    m_Records.push_back({status, ColliderOf(&triggerShape), ColliderOf(&otherShape)});
}

void ContactMessage::onContactNotify(physicskit::ContactPair& pair, std::uint32_t events)
{
    ContactRecord& record = m_Records.emplace_back();
    record.events = events;
    for (int side = 0; side < 2; ++side)
    {
        const physicskit::Actor* actor = pair.actors[side];
        record.bodies[side] = actor != nullptr ? static_cast<Rigidbody*>(actor->userData) : nullptr;
        record.colliders[side] = FirstColliderOf(actor);
    }
    record.totalNormalForce = FromKitVector(pair.sumNormalForce);
    record.totalFrictionForce = FromKitVector(pair.sumFrictionForce);
    record.relativeVelocity = VelocityOf(pair.actors[0]) - VelocityOf(pair.actors[1]);
    for (const physicskit::ContactShapePair& shapes : pair.stream)
    {
        // A released shape must not be read, so its collider becomes null while the points are
        // still kept.
        Collider* thisCollider = (shapes.flags & physicskit::ShapePairFirstReleased) != 0 ? nullptr : ColliderOf(shapes.shapes[0]);
        Collider* otherCollider =
            (shapes.flags & physicskit::ShapePairSecondReleased) != 0 ? nullptr : ColliderOf(shapes.shapes[1]);
        // Points share their patch's normal: patches of 3 and 1 points give 4 contacts.
        for (const physicskit::ContactPatch& patch : shapes.patches)
            for (const physicskit::ContactPoint& point : patch.points)
                record.contacts.push_back({thisCollider, otherCollider, FromKitVector(point.position), FromKitVector(patch.normal)});
    }
}

bool BrokenJointMessage::onJointBreak(float breakingImpulse, physicskit::Joint& brokenJoint)
{
    auto* joint = static_cast<::Joint*>(brokenJoint.userData);
    if (joint == nullptr)
        return true;
    joint->KitJointBroke();
    // The ID, unlike a pointer, stays harmless if the component is destroyed before delivery.
    m_Records.push_back({breakingImpulse, joint->GetInstanceID()});
    return true;
}
