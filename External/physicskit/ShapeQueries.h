#pragma once

// Geometric tests of one shape at a world transform; shared by the shape's
// own queries and the scene's.

#include <LinearMath/btTransform.h>

#include "External/physicskit/Reports.h"

#include <vector>

class btCollisionObject;
class btCollisionWorld;
class btCollisionShape;
class btConvexShape;

namespace physicskit {

class Shape;

btTransform shapeWorldTransform(const Shape& shape);

// The broad phase's objects whose bounds meet the box.
std::vector<const btCollisionObject*> objectsInBox(btCollisionWorld& world, const btVector3& min, const btVector3& max);

// Ray from 'from' along the unit direction 'dir' up to maxDist.
bool rayAgainstShape(const Shape& shape, const btTransform& world, const btVector3& from, const btVector3& dir,
                     float maxDist, RaycastHit& hit);

// Whether the shape and the probe at probePose touch or overlap.
bool shapeTouchesProbe(const Shape& shape, const btTransform& world, btCollisionShape& probe, const btTransform& probePose);

// Sweeps cast from 'from' to 'to'; fills t, point, normal and face.
bool sweepAgainstShape(const Shape& shape, const btTransform& world, const btConvexShape& cast, const btTransform& from,
                       const btTransform& to, SweepQueryHit& hit);

}  // namespace physicskit
