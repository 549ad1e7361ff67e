#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Geometry/Vector3.h"

class Collider;
class Rigidbody;

// What the kit's reports leave for the fixed step to deliver once the kit has
// returned. Records hold raw pointers only until delivery; a collider or body
// destroyed before then is dropped from them (PhysicsManager::ForgetObject).

struct TriggerRecord
{
    std::uint32_t status;  // the kit's trigger status: 1 enter, 2 leave, 4 stay
    Collider* trigger;
    Collider* other;
};

// One touching point; the colliders name the shapes that touched.
struct ContactPoint
{
    Collider* thisCollider;
    Collider* otherCollider;
    Vector3f point;
    Vector3f normal;
};

// The data of "OnCollisionEnter", "OnCollisionExit" and "OnCollisionStay".
// Side 0 is the pair's first actor; `reverse` tells which side is receiving.
struct ContactRecord
{
    enum Event : std::uint32_t
    {
        kStartTouch = 2,
        kEndTouch = 4,
        kTouch = 8
    };

    std::uint32_t events = 0;
    bool reverse = false;
    Rigidbody* bodies[2] = {nullptr, nullptr};
    Collider* colliders[2] = {nullptr, nullptr};  // the first shape of each actor
    Vector3f totalNormalForce;
    Vector3f totalFrictionForce;
    Vector3f relativeVelocity;  // side 0 minus side 1; non-dynamic sides count as still
    std::vector<ContactPoint> contacts;
};

struct JointBreakRecord
{
    float impulse;
    int jointInstanceID;
};

// A contact record as the receiving side sees it: the other side's body and
// collider, the velocity of the other side relative to the receiver, and the
// points with "this" the receiver's own shape and the normal towards it.
struct CollisionView
{
    Rigidbody* rigidbody;
    Collider* collider;
    Vector3f relativeVelocity;
    std::vector<ContactPoint> contacts;
};

CollisionView ViewFromReceiver(const ContactRecord& record);
