#pragma once

#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Rigidbody;

// What the frames between two fixed steps need to interpolate one body: the
// actor's pose before the last step. A pose set explicitly since the last
// step is left alone until the next one.
struct RigidbodyInterpolationRecord
{
    explicit RigidbodyInterpolationRecord(Rigidbody& owner) : body(&owner) {}

    IntrusiveListNode<RigidbodyInterpolationRecord> node{this};
    Vector3f previousPosition;
    Quaternionf previousRotation;
    Rigidbody* body;
    bool poseSet = true;
};
