/*
 * Tests one shape at a given world transform against a ray, a sweep or a probe volume, and gathers
 * the objects near a box. Rays at spheres and most rays at boxes are solved directly; the rest go
 * through Bullet, whose callbacks keep the nearest hit for conversion to the kit's hit records.
 * The ray and sweep tests return false on a miss and fill the hit only on success. Ray directions
 * must have unit length, because distances along them are taken as world distances.
 */
#include "External/physicskit/ShapeQueries.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "External/physicskit/Actor.h"
#include "External/physicskit/BulletConvert.h"
#include "External/physicskit/MeshShapes.h"
#include "External/physicskit/PrimitiveShapes.h"
#include "External/physicskit/Scene.h"
#include "External/physicskit/TriangleMesh.h"

namespace physicskit {

namespace {

struct NearestRay : btCollisionWorld::RayResultCallback {
    btVector3 normal;
    bool normalInWorld = true;
    int face = 0;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // Returning the fraction as well as storing it narrows Bullet's search, so later results
        // can only be nearer.
        m_closestHitFraction = result.m_hitFraction;
        // Bullet's hasHit for rays looks at this pointer, so a hit would go unnoticed without it.
        m_collisionObject = result.m_collisionObject;
        normal = result.m_hitNormalLocal;
        normalInWorld = normalInWorldSpace;
        // Shape info is null for shapes without parts, which then report face 0.
        face = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
        return result.m_hitFraction;
    }
};

struct NearestSweep : btCollisionWorld::ConvexResultCallback {
    btVector3 point, normal;
    bool normalInWorld = true;
    int face = 0;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        // Bullet's hasHit for sweeps checks that this fraction is below 1, unlike the ray version,
        // which checks the object.
        m_closestHitFraction = result.m_hitFraction;
        point = result.m_hitPointLocal;
        normal = result.m_hitNormalLocal;
        normalInWorld = normalInWorldSpace;
        face = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
        return result.m_hitFraction;
    }
};

struct AnyContact : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        // Bullet may report points that are still a small gap apart; only zero or negative
        // distance counts as touching.
        touching = touching || point.getDistance() <= 0;
        return 0;
    }
};

// (u, v) of a point on a mesh triangle, so that the point is
// (1 - u - v) p0 + u p1 + v p2.
void meshBarycentric(const TriangleMeshShape& shape, const btTransform& world, RaycastHit& hit)
{
    const TriangleMesh& mesh = shape.getTriangleMesh();
    if (hit.faceID >= mesh.getCount())
        return;
    Vec3 corners[3];
    mesh.triangle(hit.faceID, corners);
    // The corners are in the mesh's frame, so the world impact is brought there first.
    const btVector3 p = world.invXform(toBt(hit.worldImpact));
    const btVector3 e1 = toBt(corners[1]) - toBt(corners[0]), e2 = toBt(corners[2]) - toBt(corners[0]);
    const btVector3 d = p - toBt(corners[0]);
    const btScalar d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2), dp1 = d.dot(e1), dp2 = d.dot(e2);
    // Solves two equations in u and v from dot products. With corners (0,0,0), (1,0,0), (0,1,0)
    // and the point (0.25,0.5,0), d11 and d22 are 1, d12 is 0 and det is 1, giving u = 0.25 and v
    // = 0.5. A det of zero means a triangle without area, and u and v are left as they were.
    const btScalar det = d11 * d22 - d12 * d12;
    if (det == 0)
        return;
    hit.u = (d22 * dp1 - d12 * dp2) / det;
    hit.v = (d11 * dp2 - d12 * dp1) / det;
}

// Spheres are solved exactly; Bullet's general convex ray test leaves the
// normal a few thousandths off.
bool rayAgainstSphere(const SphereShape& sphere, const btTransform& world, const btVector3& from, const btVector3& dir,
                      float maxDist, RaycastHit& hit)
{
    const btVector3 centre = world.getOrigin();
    const btScalar radius = sphere.getRadius();
    const btVector3 offset = from - centre;
    // With a unit direction the quadratic's leading factor is 1 and drops out. From 5 units away,
    // aimed at the centre of a sphere of radius 1, b = -5, c = 24 and the discriminant is 1, so
    // the distance is 5 - 1 = 4.
    const btScalar b = offset.dot(dir);
    const btScalar c = offset.length2() - radius * radius;
    const btScalar discriminant = b * b - c;
    if (discriminant < 0)
        return false;
    btScalar distance = -b - std::sqrt(discriminant);
    // A negative root means the sphere lies behind the ray or surrounds its start; c is positive
    // only in the first case, which becomes a miss.
    if (distance < 0)
        distance = c <= 0 ? 0 : -1;  // a ray starting inside hits at once
    if (distance < 0 || distance > maxDist)
        return false;
    hit = RaycastHit{};
    hit.shape = const_cast<SphereShape*>(&sphere);
    hit.distance = distance;
    const btVector3 impact = from + dir * distance;
    hit.worldImpact = fromBt(impact);
    const btVector3 outward = impact - centre;
    // A ray starting exactly at the centre has no outward direction, so the normal faces back
    // along the ray.
    hit.worldNormal = fromBt(outward.length2() > 0 ? outward.normalized() : -dir);
    return true;
}

// Boxes are solved exactly too, by the slab test in the box's frame: wheels
// cast against the ground box every step, and Bullet's general convex ray
// test costs several times as much. A ray starting inside or on the box is
// left to Bullet (false with handled set to false).
bool rayAgainstBox(const BoxShape& box, const btBoxShape& collision, const btTransform& world, const btVector3& from,
                   const btVector3& dir, float maxDist, RaycastHit& hit, bool& handled)
{
    handled = true;
    const btVector3 half = collision.getHalfExtentsWithMargin();
    const btVector3 localFrom = world.invXform(from);
    // The transpose undoes the rotation and keeps the length, so slab distances are also world
    // distances.
    const btVector3 localDir = world.getBasis().transpose() * dir;
    // The ray is inside the box between enter and leave. For half extent 1, a start at x = -5 and
    // direction +x, the x slab gives 4 and 6: enter becomes 4, and a maxDist of 3 ends in a miss.
    btScalar enter = 0, leave = maxDist;
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces would divide by zero; it can hit only if it starts
        // between them.
        if (localDir[axis] == 0) {
            if (std::fabs(localFrom[axis]) > half[axis])
                return false;
            continue;
        }
        const btScalar a = (-half[axis] - localFrom[axis]) / localDir[axis];
        const btScalar b = (half[axis] - localFrom[axis]) / localDir[axis];
        const btScalar nearer = std::min(a, b), farther = std::max(a, b);
        if (nearer > enter) {
            enter = nearer;
            enterAxis = axis;
        }
        leave = std::min(leave, farther);
        if (enter > leave)
            return false;
    }
    // No slab was entered after the start, so the ray begins inside or on the box and has no entry
    // face to take a normal from.
    if (enterAxis < 0) {
        handled = false;
        return false;
    }
    btVector3 localNormal(0, 0, 0);
    // The entry face looks against the direction of travel: moving along +x enters through the -x
    // face.
    localNormal[enterAxis] = localDir[enterAxis] > 0 ? -1 : 1;
    hit = RaycastHit{};
    hit.shape = const_cast<BoxShape*>(&box);
    hit.distance = enter;
    hit.worldImpact = fromBt(from + dir * enter);
    hit.worldNormal = fromBt(world.getBasis() * localNormal);
    return true;
}

struct CollectObjects : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override
    {
        // Proxies in a collision world carry their collision object as the client pointer.
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

}  // namespace

// Compares broadphase bounds only, so the result lists candidates that may not really touch the
// box. The pointers are borrowed from the world.
std::vector<const btCollisionObject*> objectsInBox(btCollisionWorld& world, const btVector3& min, const btVector3& max)
{
    CollectObjects collect;
    world.getBroadphase()->aabbTest(min, max, collect);
    // A member of a local is not moved implicitly on return; the explicit move saves copying the
    // list.
    return std::move(collect.objects);
}

// The offset applies first, in the shape's frame, and then the shape's global pose. Queries on
// Bullet's shape need this transform rather than the global pose alone.
btTransform shapeWorldTransform(const Shape& shape) { return toBt(shape.getGlobalPose()) * toBt(shape.collisionOffset()); }

bool rayAgainstShape(const Shape& shape, const btTransform& world, const btVector3& from, const btVector3& dir,
                     float maxDist, RaycastHit& hit)
{
    if (auto* sphere = const_cast<Shape&>(shape).isSphere())
        return rayAgainstSphere(*sphere, world, from, dir, maxDist, hit);
    if (auto* box = const_cast<Shape&>(shape).isBox()) {
        if (auto* collision = dynamic_cast<const btBoxShape*>(&shape.collisionShape())) {
            bool handled = false;
            const bool found = rayAgainstBox(*box, *collision, world, from, dir, maxDist, hit, handled);
            if (handled)
                return found;
        }
    }
    // Very long rays lose precision in Bullet's fractions: clip them to the
    // shape's reach first.
    btVector3 aabbMin, aabbMax;
    shape.collisionShape().getAabb(world, aabbMin, aabbMax);
    // No point of the bounds is farther from the start than this sum. If they run from 9 to 11
    // along the ray, ignoring their width, the reach is 20, and a maxDist of 100000 is cut to
    // that.
    const float reach = (aabbMax - from).length() + (aabbMin - from).length();
    const float length = std::min(maxDist, reach);
    const btVector3 to = from + dir * length;
    NearestRay result;
    // The body is passed only as the object to report; geometry and transform are this shape's
    // own, so the actor's other shapes are not tested.
    btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from), btTransform(btMatrix3x3::getIdentity(), to),
                                    &shape.getActor().body(), &shape.collisionShape(), world, result);
    if (!result.hasHit())
        return false;
    hit = RaycastHit{};
    hit.shape = const_cast<Shape*>(&shape);
    // The fraction refers to the clipped length, not to maxDist: 0.45 of 20 is 9.
    hit.distance = result.m_closestHitFraction * length;
    hit.worldImpact = fromBt(from + dir * hit.distance);
    const btVector3 normal = result.normalInWorld ? result.normal : world.getBasis() * result.normal;
    hit.worldNormal = fromBt(normal.normalized());
    if (auto* mesh = const_cast<Shape&>(shape).isTriangleMesh()) {
        hit.faceID = static_cast<std::uint32_t>(result.face);
        // Needs faceID and worldImpact already filled in.
        meshBarycentric(*mesh, world, hit);
    }
    return true;
}

bool shapeTouchesProbe(const Shape& shape, const btTransform& world, btCollisionShape& probe, const btTransform& probePose)
{
    // Temporary objects stand in for both sides and are never added to the world. Using the
    // actor's body here would bring in its whole compound instead of this one shape.
    btCollisionObject probeObject, shapeObject;
    probeObject.setCollisionShape(&probe);
    probeObject.setWorldTransform(probePose);
    shapeObject.setCollisionShape(&shape.collisionShape());
    shapeObject.setWorldTransform(world);
    AnyContact result;
    shape.getActor().getScene().world().contactPairTest(&probeObject, &shapeObject, result);
    return result.touching;
}

bool sweepAgainstShape(const Shape& shape, const btTransform& world, const btConvexShape& cast, const btTransform& from,
                       const btTransform& to, SweepQueryHit& hit)
{
    NearestSweep result;
    // The last argument is the allowed penetration, kept at zero.
    btCollisionWorld::objectQuerySingle(&cast, from, to, &shape.getActor().body(), &shape.collisionShape(), world, result,
                                        0);
    if (!result.hasHit())
        return false;
    // This is a fraction of the way between the two transforms, not a distance.
    hit.t = result.m_closestHitFraction;
    hit.hitShape = const_cast<Shape*>(&shape);
    hit.point = fromBt(result.point);
    const btVector3 normal = result.normalInWorld ? result.normal : world.getBasis() * result.normal;
    hit.normal = fromBt(normal.normalized());
    // The face index is passed on for triangle meshes only; other kinds report 0.
    hit.faceID = shape.getType() == ShapeKindTriangleMesh ? static_cast<std::uint32_t>(result.face) : 0;
    return true;
}

}  // namespace physicskit
