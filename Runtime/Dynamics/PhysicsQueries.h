#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"

class Collider;
class Ray;
class Rigidbody;
namespace physicskit {
struct RaycastHit;
struct SweepQueryHit;
}

// Scene queries against the dynamics scene. The layer mask is the kit's
// group mask: a shape counts only when the bit of its layer is set. Without a
// scene every query finds nothing. The all-hits queries return a vector that
// the next call of the same query overwrites; callers copy what they keep.

// An infinite distance reaches any range.
bool Raycast(const Ray& ray, float maxDistance, RaycastHit& outHit, int layerMask);
bool RaycastTest(const Ray& ray, float maxDistance, int layerMask);
const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance, int layerMask);

// Casts sweep at most 1e6 along the direction, also when the distance is infinite.
bool CapsuleCast(const Vector3f& point0, const Vector3f& point1, float radius, const Vector3f& direction,
                 RaycastHit& outHit, float distance, int layerMask);
// At most 128 hits.
const std::vector<RaycastHit>& CapsuleCastAll(const Vector3f& point0, const Vector3f& point1, float radius,
                                              const Vector3f& direction, float distance, int layerMask);
// The body's shapes moved together; nothing for a body without an actor.
bool SweepTest(const Rigidbody& body, const Vector3f& direction, RaycastHit& outHit, float distance);
const std::vector<RaycastHit>& SweepTestAll(const Rigidbody& body, const Vector3f& direction, float distance);

// Each overlapping collider once, in the kit's order.
const std::vector<Collider*>& OverlapSphere(const Vector3f& centre, float radius, int layerMask);
bool CheckSphere(const Vector3f& centre, float radius, int layerMask);
bool CheckCapsule(const Vector3f& point0, const Vector3f& point1, float radius, int layerMask);

// Lasts as long as both shapes do: a re-created shape collides again.
void IgnoreCollision(Collider& collider1, Collider& collider2, bool ignore);

RaycastHit ConvertRaycastHit(const physicskit::RaycastHit& hit);
// The distance is the hit's fraction of the swept length.
RaycastHit ConvertSweepHit(const physicskit::SweepQueryHit& hit, float length);

// The texture coordinate at a hit on a mesh collider (channel `set`, 0 or 1)
// or a terrain collider; (0, 0) for anything else.
Vector2f CalculateRaycastTexCoord(const Collider* collider, const Vector2f& barycentric, const Vector3f& point,
                                  std::uint32_t faceIndex, int set);
