#pragma once

#include "Runtime/Geometry/Vector3.h"

class Component;

// What audio asks of a rigid body (class 54): its linear velocity. Physics
// installs its implementation; until then every body stands still.
class RigidbodyAccess
{
public:
    virtual ~RigidbodyAccess() = default;
    virtual Vector3f GetVelocity(const Component& rigidbody) const = 0;
};

// Null restores the default of bodies standing still.
void SetRigidbodyAccess(RigidbodyAccess* access);
const RigidbodyAccess& GetRigidbodyAccess();
