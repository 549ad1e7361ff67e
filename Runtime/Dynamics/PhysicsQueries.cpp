/*
 * Answers ray, sweep and overlap queries by turning engine vectors, distances and layer masks into
 * kit terms, asking the dynamics scene or a body's actor, and converting what comes back.
 * Single-hit queries write the caller's hit only on success, while those returning a list refill a
 * static vector kept for that query. Colliders are recovered from the userData of kit shapes,
 * which must therefore hold a Collider pointer. Texture coordinates at a hit are worked out in a
 * separate step from mesh or terrain data.
 */
#include "Runtime/Dynamics/PhysicsQueries.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "External/physicskit/Actor.h"
#include "External/physicskit/Scene.h"
#include "External/physicskit/Shape.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/KitVector.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsMeshAccess.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Utilities/LogAssert.h"

namespace {

// Sets every hint bit for the ray queries that return details, since ConvertRaycastHit reads the
// impact, normal, face, distance and barycentric pair.
constexpr std::uint32_t kAllHints = 0xFFFFFFFFu;
constexpr std::uint32_t kFirstSweepHit = physicskit::SweepStatics | physicskit::SweepDynamics;
constexpr std::uint32_t kAllSweepHits = kFirstSweepHit | physicskit::SweepAllHits;
// Size of the stack buffer in the all-hits sweeps, and also the limit passed to the kit, so the
// two must stay equal.
constexpr std::uint32_t kMaxSweepHits = 128;
constexpr float kInfiniteSweepLength = 1e6f;
constexpr int kMeshColliderClassID = MeshCollider::kClassID;
constexpr int kTerrainColliderClassID = 154;

// Only positive infinity is translated to the kit's own constant; any other value passes through
// unchanged.
float KitRayDistance(float distance)
{
    return distance == std::numeric_limits<float>::infinity() ? physicskit::kUnlimited : distance;
}

// A sweep is given as the vector direction * length, and infinity times a zero component would be
// NaN, so infinity becomes a large finite length. Finite distances are passed on as they are.
float SweepLength(float distance)
{
    return distance == std::numeric_limits<float>::infinity() ? kInfiniteSweepLength : distance;
}

physicskit::Ray KitRay(const Ray& ray)
{
    return {ToKitVector(ray.GetOrigin()), ToKitVector(ray.GetDirection())};
}

physicskit::Capsule KitCapsule(const Vector3f& point0, const Vector3f& point1, float radius)
{
    return {{ToKitVector(point0), ToKitVector(point1)}, radius};
}

// The cast keeps the bit pattern, so a mask of -1 becomes 0xFFFFFFFF and selects all 32 layers.
std::uint32_t Groups(int layerMask)
{
    return static_cast<std::uint32_t>(layerMask);
}

// Each query that returns a list has its own static vector, so a RaycastAll result survives a
// later CapsuleCastAll. Reuse also keeps the capacity gained by earlier calls.
std::vector<RaycastHit>& RaycastAllResults()
{
    static std::vector<RaycastHit> results;
    return results;
}

std::vector<RaycastHit>& SweepAllResults()
{
    static std::vector<RaycastHit> results;
    return results;
}

std::vector<RaycastHit>& CapsuleCastAllResults()
{
    static std::vector<RaycastHit> results;
    return results;
}

std::vector<Collider*>& OverlapResults()
{
    static std::vector<Collider*> results;
    return results;
}

// Fills results from the kit's sweep hits, in kit order.
const std::vector<RaycastHit>& StoreSweepHits(std::vector<RaycastHit>& results, const physicskit::SweepQueryHit* hits,
                                              std::uint32_t count, float length)
{
    results.resize(count);
    for (std::uint32_t i = 0; i < count; ++i)
        results[i] = ConvertSweepHit(hits[i], length);
    return results;
}

// Appends each reported hit to the vector it was given, which it only references: the caller
// clears that vector beforehand and keeps it alive during the query.
class RaycastCollector final : public physicskit::UserRaycastReport
{
public:
    explicit RaycastCollector(std::vector<RaycastHit>& hits) : m_Hits(hits) {}
    bool onHit(const physicskit::RaycastHit& hit) override
    {
        m_Hits.push_back(ConvertRaycastHit(hit));
        return true;
    }

private:
    std::vector<RaycastHit>& m_Hits;
};

// The kit reports every shape whose bounds meet the sphere; only those the
// sphere really touches are kept.
class CollideShapesReport final : public physicskit::UserEntityReport<physicskit::Shape*>
{
public:
    CollideShapesReport(const physicskit::Sphere& sphere, std::vector<Collider*>& colliders)
        : m_Sphere(sphere), m_Colliders(colliders)
    {
    }
    bool onEvent(std::uint32_t count, physicskit::Shape** shapes) override
    {
        // Reserves for the case where the whole batch touches the sphere. Adding to the current
        // size keeps colliders from an earlier batch, as the report appends and never clears.
        m_Colliders.reserve(m_Colliders.size() + count);
        for (std::uint32_t i = 0; i < count; ++i)
            if (shapes[i]->checkOverlapSphere(m_Sphere))
                m_Colliders.push_back(static_cast<Collider*>(shapes[i]->userData));
        return true;
    }

private:
    physicskit::Sphere m_Sphere;
    std::vector<Collider*>& m_Colliders;
};

}  // namespace

// The barycentric pair (u, v) is kept in the order CalculateRaycastTexCoord expects: u weights the
// triangle's second corner and v its third.
RaycastHit ConvertRaycastHit(const physicskit::RaycastHit& hit)
{
    RaycastHit result;
    result.point = FromKitVector(hit.worldImpact);
    result.normal = FromKitVector(hit.worldNormal);
    result.faceID = hit.faceID;
    result.distance = hit.distance;
    result.barycentricCoordinate = Vector2f(hit.u, hit.v);
    result.collider = static_cast<Collider*>(hit.shape->userData);
    return result;
}

RaycastHit ConvertSweepHit(const physicskit::SweepQueryHit& hit, float length)
{
    RaycastHit result;
    result.point = FromKitVector(hit.point);
    result.normal = FromKitVector(hit.normal);
    result.faceID = hit.faceID;
    // The kit's t is a fraction of the sweep, so t = 0.25 over a length of 8 gives a distance of
    // 2. This is the true travel only for a unit direction, since the sweep vector is direction *
    // length.
    result.distance = hit.t * length;
    // No barycentric pair is taken from a sweep hit. Passed on to CalculateRaycastTexCoord for a
    // mesh, (0, 0) puts the full weight on the triangle's first corner.
    result.barycentricCoordinate = Vector2f(0, 0);
    result.collider = static_cast<Collider*>(hit.hitShape->userData);
    return result;
}

// A kit-side hit is filled first and converted only when a shape was returned, so outHit keeps its
// old contents on a miss or without a scene.
bool Raycast(const Ray& ray, float maxDistance, RaycastHit& outHit, int layerMask)
{
    const physicskit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    physicskit::RaycastHit hit;
    if (scene->raycastClosestShape(KitRay(ray), physicskit::AllShapes, hit, Groups(layerMask), KitRayDistance(maxDistance),
                                   kAllHints) == nullptr)
        return false;
    outHit = ConvertRaycastHit(hit);
    return true;
}

// Offers the kit room for one hit and treats a returned count of 0 as a miss, leaving outHit
// alone. The same finite length builds the sweep vector and scales the distance, so an infinite
// cast with t = 0.5 reports 500000.
bool RaycastTest(const Ray& ray, float maxDistance, int layerMask)
{
    const physicskit::Scene* scene = GetDynamicsScene();
    return scene != nullptr &&
           scene->raycastAnyShape(KitRay(ray), physicskit::AllShapes, Groups(layerMask), KitRayDistance(maxDistance));
}

const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance, int layerMask)
{
    std::vector<RaycastHit>& results = RaycastAllResults();
    results.clear();
    if (const physicskit::Scene* scene = GetDynamicsScene())
    {
        RaycastCollector collector(results);
        scene->raycastAllShapes(KitRay(ray), collector, physicskit::AllShapes, Groups(layerMask),
                                KitRayDistance(maxDistance), kAllHints);
    }
    return results;
}

bool CapsuleCast(const Vector3f& point0, const Vector3f& point1, float radius, const Vector3f& direction,
                 RaycastHit& outHit, float distance, int layerMask)
{
    const physicskit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    const float length = SweepLength(distance);
    physicskit::SweepQueryHit hit;
    if (scene->linearCapsuleSweep(KitCapsule(point0, point1, radius), ToKitVector(direction * length), kFirstSweepHit,
                                  nullptr, 1, &hit, nullptr, Groups(layerMask)) == 0)
        return false;
    outHit = ConvertSweepHit(hit, length);
    return true;
}

const std::vector<RaycastHit>& CapsuleCastAll(const Vector3f& point0, const Vector3f& point1, float radius,
                                              const Vector3f& direction, float distance, int layerMask)
{
    const physicskit::Scene* scene = GetDynamicsScene();
    const float length = SweepLength(distance);
    physicskit::SweepQueryHit hits[kMaxSweepHits];
    // A missing scene counts as zero hits instead of returning early, so StoreSweepHits still
    // empties the list left by the previous call.
    const std::uint32_t count =
        scene == nullptr ? 0
                         : scene->linearCapsuleSweep(KitCapsule(point0, point1, radius), ToKitVector(direction * length),
                                                     kAllSweepHits, nullptr, kMaxSweepHits, hits, nullptr, Groups(layerMask));
    return StoreSweepHits(CapsuleCastAllResults(), hits, count, length);
}

// Asks the body's actor rather than the scene, so there is no capsule to build and no layer mask
// to filter by.
bool SweepTest(const Rigidbody& body, const Vector3f& direction, RaycastHit& outHit, float distance)
{
    physicskit::Actor* actor = body.GetActor();
    if (actor == nullptr)
        return false;
    const float length = SweepLength(distance);
    physicskit::SweepQueryHit hit;
    if (actor->linearSweep(ToKitVector(direction * length), kFirstSweepHit, nullptr, 1, &hit) == 0)
        return false;
    outHit = ConvertSweepHit(hit, length);
    return true;
}

const std::vector<RaycastHit>& SweepTestAll(const Rigidbody& body, const Vector3f& direction, float distance)
{
    physicskit::Actor* actor = body.GetActor();
    const float length = SweepLength(distance);
    physicskit::SweepQueryHit hits[kMaxSweepHits];
    // As in CapsuleCastAll, a body without an actor goes through with a count of 0 so that old
    // results are cleared.
    const std::uint32_t count =
        actor == nullptr ? 0 : actor->linearSweep(ToKitVector(direction * length), kAllSweepHits, nullptr, kMaxSweepHits, hits);
    return StoreSweepHits(SweepAllResults(), hits, count, length);
}

const std::vector<Collider*>& OverlapSphere(const Vector3f& centre, float radius, int layerMask)
{
    std::vector<Collider*>& results = OverlapResults();
    results.clear();
    if (const physicskit::Scene* scene = GetDynamicsScene())
    {
        const physicskit::Sphere sphere{ToKitVector(centre), radius};
        CollideShapesReport report(sphere, results);
        // No output array is given (0 and nullptr); the shapes arrive through the report, which
        // tests each against the sphere before adding its collider to results.
        scene->overlapSphereShapes(sphere, physicskit::AllShapes, 0, nullptr, &report, Groups(layerMask));
    }
    return results;
}

bool CheckSphere(const Vector3f& centre, float radius, int layerMask)
{
    const physicskit::Scene* scene = GetDynamicsScene();
    return scene != nullptr &&
           scene->checkOverlapSphere({ToKitVector(centre), radius}, physicskit::AllShapes, Groups(layerMask));
}

bool CheckCapsule(const Vector3f& point0, const Vector3f& point1, float radius, int layerMask)
{
    const physicskit::Scene* scene = GetDynamicsScene();
    return scene != nullptr &&
           scene->checkOverlapCapsule(KitCapsule(point0, point1, radius), physicskit::AllShapes, Groups(layerMask));
}

void IgnoreCollision(Collider& collider1, Collider& collider2, bool ignore)
{
    physicskit::Scene* scene = GetDynamicsScene();
    // The flags are set on a pair of kit shapes, so both colliders must have one at the time of
    // the call. A missing scene or shape logs the error and changes nothing.
    if (scene == nullptr || collider1.GetShape() == nullptr || collider2.GetShape() == nullptr)
    {
        LogConsoleMessage("Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision",
                          0, __FILE__, __LINE__, kLogError);
        return;
    }
    scene->setShapePairFlags(*collider1.GetShape(), *collider2.GetShape(), ignore ? 1u : 0u);
}

Vector2f CalculateRaycastTexCoord(const Collider* collider, const Vector2f& barycentric, const Vector3f& point,
                                  std::uint32_t faceIndex, int set)
{
    if (collider == nullptr)
        return Vector2f(0, 0);
    PhysicsMeshAccess& access = GetPhysicsMeshAccess();
    // The class ID picks the method: terrain uses the hit point alone, a mesh uses the face and
    // barycentric pair. The exact match on the mesh collider's ID is also what permits the
    // static_cast below.
    if (collider->GetClassID() == kTerrainColliderClassID)
    {
        Vector3f position;
        Vector3f reciprocalSize;
        if (!access.GetTerrainPlacement(*collider, position, reciprocalSize))
            return Vector2f(0, 0);
        // Maps world x and z to fractions of the terrain's size, ignoring height. With the terrain
        // at x = 100, a size of 200 (reciprocal 0.005) and a point at x = 150, the first
        // coordinate is 50 * 0.005 = 0.25.
        return Vector2f((point.x - position.x) * reciprocalSize.x, (point.z - position.z) * reciprocalSize.z);
    }
    if (collider->GetClassID() != kMeshColliderClassID)
        return Vector2f(0, 0);
    const int mesh = static_cast<const MeshCollider*>(collider)->GetSharedMesh();
    std::uint32_t indices[3];
    // An instance ID of 0 is taken as no mesh. The indices are filled only when GetTriangle
    // succeeds, so they must not be read before this test.
    if (mesh == 0 || !access.GetTriangle(mesh, faceIndex, indices))
        return Vector2f(0, 0);
    // Channel 1 is tried only for set 1. When it is empty, or for any other set, channel 0 is
    // used.
    std::span<const Vector2f> texCoords = set == 1 ? access.GetTexCoords(mesh, 1) : std::span<const Vector2f>();
    if (texCoords.empty())
        texCoords = access.GetTexCoords(mesh, 0);
    // Checking the largest index covers all three lookups: indices 4, 9 and 7 need at least 10
    // entries. This also catches an empty channel 0, whose size of 0 can never exceed an index.
    const std::uint32_t largest = std::max({indices[0], indices[1], indices[2]});
    if (texCoords.size() <= largest)
        return Vector2f(0, 0);
    const float u = barycentric.x;
    const float v = barycentric.y;
    // The first corner takes the weight left over, so the three add up to 1. With u = 0.25 and v =
    // 0.5, the second corner counts 0.25, the third 0.5 and the first 0.25.
    return texCoords[indices[1]] * u + texCoords[indices[2]] * v + texCoords[indices[0]] * (1.0f - u - v);
}
