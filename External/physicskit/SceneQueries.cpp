// The scene's ray, overlap and sweep queries: the broad phase finds the
// actors near the query, then each shape of those actors that passes the
// shape-type, group and ray filters is tested on its own.

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <functional>

#include "External/physicskit/Actor.h"
#include "External/physicskit/BulletConvert.h"
#include "External/physicskit/Scene.h"
#include "External/physicskit/Shape.h"
#include "External/physicskit/ShapeQueries.h"

namespace physicskit {

namespace {

// Return false to stop the walk.
using ShapeVisitor = std::function<bool(Shape&, const btTransform&)>;

bool actorMatchesType(const Actor& actor, std::uint32_t shapeType)
{
    // shapeType is a mask tested against the whole actor, so the shapes of one actor pass or fail
    // this filter together.
    return (shapeType & (actor.isDynamic() ? DynamicShapes : StaticShapes)) != 0;
}

// A mask of 0x9 lets groups 0 and 3 through. The shift needs a group below 32.
bool shapeInGroups(const Shape& shape, std::uint32_t groups) { return (groups & (1u << shape.getGroup())) != 0; }

// Visits the shapes of one broad-phase object that pass the filters.
bool visitShapes(const btCollisionObject& object, std::uint32_t shapeType, std::uint32_t groups, bool forRays,
                 const Actor* exclude, const ShapeVisitor& visit)
{
    auto* actor = static_cast<Actor*>(object.getUserPointer());
    // Objects without an actor, the excluded actor and actors of the wrong kind are skipped with
    // true, because false is kept for a visitor that wants the whole walk to end.
    if (!actor || actor == exclude || !actorMatchesType(*actor, shapeType))
        return true;
    const auto passes = [&](const Shape* shape) {
        return shape && shapeInGroups(*shape, groups) && !(forRays && shape->getFlag(ShapeFlagDisableRaycasting));
    };
    const btCollisionShape& root = *object.getCollisionShape();
    // A root that is not a compound is the shape itself, so the object's transform is already the
    // shape's pose.
    if (!root.isCompound()) {
        auto* shape = static_cast<Shape*>(root.getUserPointer());
        return !passes(shape) || visit(*shape, object.getWorldTransform());
    }
    const auto& compound = static_cast<const btCompoundShape&>(root);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        auto* shape = static_cast<Shape*>(compound.getChildShape(i)->getUserPointer());
        // A child's pose is relative to the object: with the object unrotated at (10, 0, 0) and
        // the child at (0, 2, 0), the visitor gets (10, 2, 0).
        if (passes(shape) && !visit(*shape, object.getWorldTransform() * compound.getChildTransform(i)))
            return false;
    }
    return true;
}

// Carries one ray through Bullet's broad phase and passes each object's shapes to visit. The
// visitor may shorten reach, which then bounds the tests of the shapes that follow. dir must have
// unit length, so that lengths along the ray are distances.
struct RayWalk : btBroadphaseRayCallback {
    std::uint32_t shapeType = AllShapes, groups = 0;
    const Actor* exclude = nullptr;
    std::function<bool(Shape&, const btTransform&, float& reach)> visit;
    float reach = 0;
    bool stopped = false;

    RayWalk(const btVector3& dir, float length)
    {
        for (int i = 0; i < 3; ++i) {
            // A zero component gets a huge inverse in place of a division by zero. For (0, -1, 0)
            // the inverses are huge, -1, huge and the signs 0, 1, 0, which tell the box test which
            // side the ray enters first.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = reach = length;
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        // The broad phase may go on calling after an answer of false, so the flag turns the
        // remaining calls into nothing.
        if (stopped)
            return false;
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const bool goOn = visitShapes(object, shapeType, groups, true, exclude, [&](Shape& shape, const btTransform& world) {
            return visit(shape, world, reach);
        });
        stopped = !goOn;
        // Passes the shortened reach on to the broad phase, which can then leave out objects
        // beyond it; a stopped walk leaves no length at all.
        m_lambda_max = stopped ? 0 : reach;
        return goOn;
    }
};

// Longest useful ray inside the world's bounds, so huge distances such as
// 3.4028235e38 stay finite in the broad phase's arithmetic.
float usefulLength(btDiscreteDynamicsWorld& world, const btVector3& from, float maxDist)
{
    btVector3 min, max;
    world.getBroadphase()->getBroadphaseAabb(min, max);
    // The distances to the two opposite corners add up to at least the distance to any point of
    // the box. From the centre of a box running from -10 to 10 on each axis they are 17.3 each, so
    // the reach is about 35.6: a maxDist of 100 is cut to that and one of 5 stays.
    const float reach = (max - from).length() + (min - from).length() + 1.0f;
    return std::min(maxDist, reach);
}

bool validRay(const Ray& ray, float maxDist, std::uint32_t groups)
{
    // An infinite maxDist is allowed, since usefulLength() cuts it. The squared length is tested
    // because the callers normalize the direction, and it also refuses vectors so tiny that their
    // squares vanish.
    return isFinite(ray.orig) && isFinite(ray.dir) && !std::isnan(maxDist) && maxDist > 0 && groups != 0 &&
           toBt(ray.dir).length2() > 0;
}

// Calls visit for each shape the ray's broad-phase box meets, nearest objects not first.
void walkRay(btDiscreteDynamicsWorld& world, const Ray& ray, float maxDist, std::uint32_t shapeType,
             std::uint32_t groups, const std::function<bool(Shape&, const btTransform&, float&)>& visit)
{
    const btVector3 from = toBt(ray.orig), dir = toBt(ray.dir).normalized();
    const float length = usefulLength(world, from, maxDist);
    RayWalk walk(dir, length);
    walk.shapeType = shapeType;
    walk.groups = groups;
    walk.visit = visit;
    world.getBroadphase()->rayTest(from, from + dir * length, walk);
}

// A capsule query shape along the segment, with its pose.
btTransform capsulePose(const Capsule& capsule, float& height)
{
    const btVector3 p0 = toBt(capsule.segment.p0), p1 = toBt(capsule.segment.p1);
    const btVector3 axis = p1 - p0;
    // The height is the segment's length without the round ends, as btCapsuleShape expects it.
    height = axis.length();
    // Bullet's capsule lies along Y, so Y is turned onto the segment; a segment from (0, 0, 0) to
    // (4, 0, 0) gives height 4, the centre (2, 0, 0) and Y turned to X. Equal end points have no
    // direction to divide out and keep the identity, which leaves a sphere.
    const btQuaternion rotation = height > 0 ? shortestArcQuat(btVector3(0, 1, 0), axis / height) : btQuaternion::getIdentity();
    return btTransform(rotation, (p0 + p1) * 0.5f);
}

bool validCapsule(const Capsule& capsule)
{
    // A radius of zero and a segment of zero length are both accepted.
    return isFinite(capsule.segment.p0) && isFinite(capsule.segment.p1) && isFinite(capsule.radius) && capsule.radius >= 0;
}

// Whether any shape passing the filters touches the probe.
bool anyShapeTouches(btDiscreteDynamicsWorld& world, btCollisionShape& probe, const btTransform& pose,
                     std::uint32_t shapeType, std::uint32_t groups)
{
    btVector3 min, max;
    probe.getAabb(pose, min, max);
    bool found = false;
    // The probe's bounding box picks candidate objects cheaply, then each of their shapes gets the
    // exact touch test until one succeeds.
    for (const btCollisionObject* object : objectsInBox(world, min, max)) {
        visitShapes(*object, shapeType, groups, false, nullptr, [&](Shape& shape, const btTransform& world) {
            // The inner world is the shape's pose and hides the dynamics world of the same name.
            found = shapeTouchesProbe(shape, world, probe, pose);
            return !found;
        });
        if (found)
            return true;
    }
    return false;
}

std::uint32_t keepNearest(std::vector<SweepQueryHit>& hits, std::uint32_t flags, std::uint32_t nbHits, SweepQueryHit* out)
{
    // The stable sort keeps hits with equal t in the order they were found.
    std::stable_sort(hits.begin(), hits.end(), [](const SweepQueryHit& a, const SweepQueryHit& b) { return a.t < b.t; });
    // Without SweepAllHits one hit is enough: of five hits with room for three, the flag returns
    // the nearest three and its absence the nearest one. out needs room for nbHits entries.
    const std::size_t wanted = (flags & SweepAllHits) ? nbHits : std::min<std::uint32_t>(nbHits, 1);
    const auto count = static_cast<std::uint32_t>(std::min(wanted, hits.size()));
    std::copy_n(hits.begin(), count, out);
    return count;
}

}  // namespace

namespace {

// The closest hit along the ray among the shapes accept lets through.
template <class Accept>
Shape* closestHit(btDiscreteDynamicsWorld& world, const Ray& ray, float maxDist, std::uint32_t shapeType,
                  std::uint32_t groups, const Accept& accept, RaycastHit& hit)
{
    RaycastHit best;
    const btVector3 from = toBt(ray.orig), dir = toBt(ray.dir).normalized();
    walkRay(world, ray, maxDist, shapeType, groups,
            [&](Shape& shape, const btTransform& pose, float& reach) {
                RaycastHit candidate;
                // Each accepted hit shortens the reach, so hits found at 8, 3 and 5 leave 3 as the
                // best and the 5 is refused. At equal distance the later shape wins.
                if (accept(shape) && rayAgainstShape(shape, pose, from, dir, reach, candidate) && candidate.distance <= reach) {
                    best = candidate;
                    reach = candidate.distance;
                }
                // The walk goes on after a hit, because objects do not come in order of distance
                // and a nearer one may follow.
                return true;
            });
    // On a miss the caller's hit is left as it was; a new RaycastHit is taken to have no shape.
    if (best.shape)
        hit = best;
    return best.shape;
}

}  // namespace

Shape* Scene::raycastClosestShape(const Ray& ray, std::uint32_t shapeType, RaycastHit& hit, std::uint32_t groups, float maxDist,
                                  std::uint32_t) const
{
    if (!validRay(ray, maxDist, groups))
        return nullptr;
    // Triggers count as hits here, unlike in raycastGround().
    return closestHit(world(), ray, maxDist, shapeType, groups, [](const Shape&) { return true; }, hit);
}

Shape* Scene::raycastGround(const Ray& ray, float maxDist, const Actor& exclude, RaycastHit& hit) const
{
    if (!validRay(ray, maxDist, 0xffffffffu))
        return nullptr;
    // The body's own shapes and triggers are turned away before the exact ray test. Shapes with
    // raycasting disabled are also missed, since visitShapes() drops them for rays.
    const auto solidElsewhere = [&](const Shape& shape) { return &shape.getActor() != &exclude && !shape.isTrigger(); };
    return closestHit(world(), ray, maxDist, AllShapes, 0xffffffffu, solidElsewhere, hit);
}

bool Scene::raycastAnyShape(const Ray& ray, std::uint32_t shapeType, std::uint32_t groups, float maxDist) const
{
    if (!validRay(ray, maxDist, groups))
        return false;
    bool found = false;
    const btVector3 from = toBt(ray.orig), dir = toBt(ray.dir).normalized();
    walkRay(world(), ray, maxDist, shapeType, groups, [&](Shape& shape, const btTransform& world, float& reach) {
        RaycastHit candidate;
        found = rayAgainstShape(shape, world, from, dir, reach, candidate);
        // The first hit ends the walk, so found holds the result of the last shape tested and need
        // not be the nearest.
        return !found;
    });
    return found;
}

std::uint32_t Scene::raycastAllShapes(const Ray& ray, UserRaycastReport& report, std::uint32_t shapeType, std::uint32_t groups,
                                      float maxDist, std::uint32_t) const
{
    if (!validRay(ray, maxDist, groups))
        return 0;
    std::uint32_t count = 0;
    const btVector3 from = toBt(ray.orig), dir = toBt(ray.dir).normalized();
    walkRay(world(), ray, maxDist, shapeType, groups, [&](Shape& shape, const btTransform& world, float& reach) {
        RaycastHit candidate;
        // reach is not shortened here, so shapes behind a hit are reported too, in no order of
        // distance.
        if (!rayAgainstShape(shape, world, from, dir, reach, candidate))
            return true;
        // Counted before the report is asked, so a hit on which it stops the walk is included in
        // the result.
        ++count;
        return report.onHit(candidate);
    });
    return count;
}

std::uint32_t Scene::overlapSphereShapes(const Sphere& sphere, std::uint32_t shapeType, std::uint32_t nbShapes, Shape** shapes,
                                         UserEntityReport<Shape*>* callback, std::uint32_t groups) const
{
    if (!isFinite(sphere.center) || !isFinite(sphere.radius) || sphere.radius < 0 || groups == 0)
        return 0;
    const btVector3 centre = toBt(sphere.center), extent(sphere.radius, sphere.radius, sphere.radius);
    constexpr std::size_t kBatch = 64;
    std::vector<Shape*> batch;
    std::uint32_t count = 0;
    bool goOn = true;
    const auto flush = [&] {
        // The callback's answer is kept in goOn, which ends both the shape walk and the object
        // loop. An empty batch is not delivered.
        if (callback && !batch.empty())
            goOn = callback->onEvent(static_cast<std::uint32_t>(batch.size()), batch.data());
        batch.clear();
    };
    for (const btCollisionObject* object : objectsInBox(world(), centre - extent, centre + extent)) {
        visitShapes(*object, shapeType, groups, false, nullptr, [&](Shape& shape, const btTransform& world) {
            btVector3 min, max;
            shape.collisionShape().getAabb(world, min, max);
            btVector3 nearest = centre;
            // Clamping the centre into the shape's bounds gives their nearest point. For a sphere
            // of radius 2 at the origin and bounds from (1, 1, 0) to (3, 3, 1) that is (1, 1, 0),
            // whose squared distance 2 is within 4, so the shape counts. Exact contact counts as
            // well.
            nearest.setMax(min);
            nearest.setMin(max);
            if ((nearest - centre).length2() > sphere.radius * sphere.radius)
                return true;
            // The array takes the first nbShapes shapes, while counting and batches go on, so the
            // result can exceed nbShapes.
            if (shapes && count < nbShapes)
                shapes[count] = &shape;
            ++count;
            batch.push_back(&shape);
            if (batch.size() == kBatch)
                flush();
            return goOn;
        });
        if (!goOn)
            break;
    }
    // Delivers the rest, so 130 shapes arrive as 64, 64 and 2, unless the callback has already
    // asked to stop.
    if (goOn)
        flush();
    return count;
}

bool Scene::checkOverlapSphere(const Sphere& sphere, std::uint32_t shapeType, std::uint32_t groups) const
{
    if (!isFinite(sphere.center) || !isFinite(sphere.radius) || sphere.radius < 0 || groups == 0)
        return false;
    btSphereShape probe(sphere.radius);
    // The sphere is tested against the shapes themselves, so this can be false where
    // overlapSphereShapes(), which looks at bounds, finds a shape.
    return anyShapeTouches(world(), probe, btTransform(btMatrix3x3::getIdentity(), toBt(sphere.center)), shapeType, groups);
}

bool Scene::checkOverlapCapsule(const Capsule& capsule, std::uint32_t shapeType, std::uint32_t groups) const
{
    if (!validCapsule(capsule) || groups == 0)
        return false;
    float height = 0;
    // capsulePose() also fills in height, so it has to run before the probe is built.
    const btTransform pose = capsulePose(capsule, height);
    btCapsuleShape probe(capsule.radius, height);
    return anyShapeTouches(world(), probe, pose, shapeType, groups);
}

void Scene::sweepConvex(const btConvexShape& cast, const btTransform& from, const btVector3& motion, std::uint32_t flags,
                        std::uint32_t groups, const Actor* exclude, std::vector<SweepQueryHit>& hits) const
{
    // Start and end share one rotation, so the cast slides without turning.
    const btTransform to(from.getBasis(), from.getOrigin() + motion);
    btVector3 min, max;
    // The box is taken with rotation but no position, because the broad phase adds it around a ray
    // that already starts at the cast's origin.
    cast.getAabb(btTransform(from.getBasis()), min, max);
    struct Walk : btBroadphaseRayCallback {
        std::function<void(const btCollisionObject&)> visit;
        bool process(const btBroadphaseProxy* proxy) override
        {
            visit(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    } walk;
    // A motion of zero cannot be normalized, so an arbitrary axis stands in; with a length of zero
    // it moves nothing.
    const btVector3 dir = motion.length2() > 0 ? motion.normalized() : btVector3(1, 0, 0);
    for (int i = 0; i < 3; ++i) {
        walk.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
        walk.m_signs[i] = walk.m_rayDirectionInverse[i] < 0;
    }
    walk.m_lambda_max = motion.length();
    // The static and dynamic sweep bits double as the shape-type mask, and the all-hits bit is
    // stripped. With neither bit set no actor matches and nothing is found.
    const std::uint32_t shapeType = flags & (SweepStatics | SweepDynamics);
    walk.visit = [&](const btCollisionObject& object) {
        // Passing false for rays keeps shapes that disable raycasting in the sweep.
        visitShapes(object, shapeType, groups, false, exclude, [&](Shape& shape, const btTransform& world) {
            SweepQueryHit hit;
            // Hits are appended and earlier ones kept, which lets linearSweep() gather several
            // shapes in one list.
            if (sweepAgainstShape(shape, world, cast, from, to, hit))
                hits.push_back(hit);
            return true;
        });
    };
    world().getBroadphase()->rayTest(from.getOrigin(), to.getOrigin(), walk, min, max);
}

std::uint32_t Scene::linearCapsuleSweep(const Capsule& capsule, const Vec3& motion, std::uint32_t flags, void* userData,
                                        std::uint32_t nbHits, SweepQueryHit* hits, void*, std::uint32_t groups) const
{
    if (!validCapsule(capsule) || !isFinite(motion) || !hits || nbHits == 0 || groups == 0) {
        // Bad numbers are reported, whereas a missing buffer, no room or an empty group mask just
        // finds nothing.
        if (!validCapsule(capsule) || !isFinite(motion))
            reportError(ErrorCode::InvalidParameter, "Scene::linearCapsuleSweep: capsule or motion not finite", __FILE__,
                        __LINE__);
        return 0;
    }
    float height = 0;
    const btTransform pose = capsulePose(capsule, height);
    btCapsuleShape cast(capsule.radius, height);
    std::vector<SweepQueryHit> found;
    sweepConvex(cast, pose, toBt(motion), flags, groups, nullptr, found);
    for (SweepQueryHit& hit : found)
        hit.userData = userData;
    return keepNearest(found, flags, nbHits, hits);
}

std::uint32_t Actor::linearSweep(const Vec3& motion, std::uint32_t flags, void* userDataOfHits, std::uint32_t nbShapes,
                                 SweepQueryHit* shapes, void*)
{
    if (!isFinite(motion)) {
        refuse("Actor::linearSweep: motion not finite");
        return 0;
    }
    if (!shapes || nbShapes == 0)
        return 0;
    std::vector<SweepQueryHit> found;
    for (const auto& shape : m_Shapes) {
        // Bullet can sweep convex shapes alone, so the actor's other shapes are passed over, as
        // are its triggers.
        const auto* convex = dynamic_cast<const btConvexShape*>(&shape->collisionShape());
        if (!convex || shape->isTrigger())
            continue;
        // Marks where this shape's hits begin, so that the loop below does not relabel hits of the
        // shapes before it.
        const std::size_t before = found.size();
        // The actor excludes itself, or its shapes would hit one another at the start.
        m_Scene.sweepConvex(*convex, toBt(shape->getGlobalPose()), toBt(motion), flags, 0xffffffffu, this, found);
        for (std::size_t i = before; i < found.size(); ++i) {
            found[i].sweepShape = shape.get();
            found[i].userData = userDataOfHits;
        }
    }
    // Each shape made the same motion, so their t values can be compared and the nearest hits are
    // chosen across the whole actor.
    return keepNearest(found, flags, nbShapes, shapes);
}

}  // namespace physicskit
