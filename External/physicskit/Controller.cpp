/*
 * Moves an upright capsule through a scene by sweeping it, and keeps a kinematic actor at the same
 * position. A move runs walk(), which takes an up, a side and a down phase through slide(), and
 * slide() asks sweep() for the nearest obstacle of each pass. The touches gathered on the way wait
 * in a shared list that walk() empties first, and go to the callback after the new position is
 * stored. The manager allocates, finds and destroys the controllers, so they must be released
 * through it.
 */
#include "External/physicskit/Controller.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "External/physicskit/Actor.h"
#include "External/physicskit/BulletConvert.h"
#include "External/physicskit/PrimitiveShapes.h"
#include "External/physicskit/Reports.h"
#include "External/physicskit/Scene.h"
#include "External/physicskit/UserAllocator.h"

namespace physicskit {

namespace {

// Surfaces a side phase can slide along in one move; motion still left after the last pass is
// dropped.
constexpr int kSlidePasses = 4;
// Compared with a length in one place and with a squared length in another, where it stands for a
// length of 0.001.
constexpr float kNegligible = 1e-6f;
constexpr float kClimbTolerance = 1e-3f;

btVector3 toBt(const ExtendedVec3& v) { return btVector3(btScalar(v.x), btScalar(v.y), btScalar(v.z)); }

ExtendedVec3 toExtended(const btVector3& v) { return ExtendedVec3{v.x(), v.y(), v.z()}; }

bool positiveSize(float v) { return isFinite(v) && v > 0; }

bool finitePosition(const ExtendedVec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

bool CapsuleControllerDesc::isValid() const
{
    return finitePosition(position) && isFinite(slopeLimit) && slopeLimit >= 0 && isFinite(skinWidth) && skinWidth >= 0 &&
           isFinite(stepOffset) && stepOffset >= 0 && positiveSize(radius) && positiveSize(height) && upDirection == 1;
}

// The actor stays null when the scene refuses it. createController() checks for that before
// handing the controller out, and the other methods rely on it.
Controller::Controller(ControllerManager& manager, Scene& scene, const CapsuleControllerDesc& desc)
    : userData(desc.userData), m_Manager(manager), m_Scene(scene), m_Position(desc.position),
      m_SlopeLimit(desc.slopeLimit), m_SkinWidth(desc.skinWidth), m_StepOffset(desc.stepOffset),
      m_Callback(desc.callback)
{
    CapsuleShapeDesc capsule;
    capsule.radius = desc.radius;
    capsule.height = desc.height;
    BodyDesc body;
    body.mass = 1;
    body.massSpaceInertia = Vec3{1, 1, 1};
    body.flags |= BodyFlagKinematic;
    ActorDesc actor;
    actor.globalPose.t = Vec3{float(m_Position.x), float(m_Position.y), float(m_Position.z)};
    // The descriptors are linked by pointers to locals, so they must stay alive until
    // createActor() returns.
    actor.body = &body;
    actor.shapes.push_back(&capsule);
    m_Actor = scene.createActor(actor);
}

Controller::~Controller()
{
    if (m_Actor)
        m_Scene.releaseActor(*m_Actor);
}

// Size is read back from the shape, its one store, so a change takes effect in the next sweep.
float Controller::getRadius() const { return m_Actor->getShapes().front()->isCapsule()->getRadius(); }
float Controller::getHeight() const { return m_Actor->getShapes().front()->isCapsule()->getHeight(); }

bool Controller::setRadius(float radius)
{
    if (!positiveSize(radius))
        return false;
    m_Actor->getShapes().front()->isCapsule()->setRadius(radius);
    return true;
}

// The centre stays put: going from height 1 to 2 lowers the bottom by 0.5.
bool Controller::setHeight(float height)
{
    if (!positiveSize(height))
        return false;
    m_Actor->getShapes().front()->isCapsule()->setHeight(height);
    return true;
}

void Controller::setStepOffset(float offset)
{
    if (isFinite(offset) && offset >= 0)
        m_StepOffset = offset;
}

// Sweeps skip actors with this flag, so other controllers pass through this one, while its own
// moves are still stopped by obstacles.
void Controller::setCollision(bool enabled)
{
    if (enabled)
        m_Actor->clearActorFlag(ActorFlagDisableCollision);
    else
        m_Actor->raiseActorFlag(ActorFlagDisableCollision);
}

bool Controller::setPosition(const ExtendedVec3& position)
{
    if (!finitePosition(position))
        return false;
    m_Position = position;
    placeActor();
    return true;
}

void Controller::placeActor()
{
    m_Actor->setGlobalPosition(Vec3{float(m_Position.x), float(m_Position.y), float(m_Position.z)});
}

// Leaves hit untouched when nothing is found; otherwise hit.t is the fraction of motion travelled
// before contact.
bool Controller::sweep(const btVector3& from, const btVector3& motion, std::uint32_t groups, SweepQueryHit& hit) const
{
    const btCapsuleShape capsule(getRadius(), getHeight());
    m_SweepHits.clear();
    m_Scene.sweepConvex(capsule, btTransform(btMatrix3x3::getIdentity(), from), motion, SweepStatics | SweepDynamics, groups,
                        m_Actor, m_SweepHits);
    bool found = false;
    for (const SweepQueryHit& candidate : m_SweepHits) {
        const Actor& other = candidate.hitShape->getActor();
        if (candidate.hitShape->isTrigger() || other.readActorFlag(ActorFlagDisableCollision))
            continue;
        // The hits are not assumed to be sorted; on a tie the earlier one stays.
        if (!found || candidate.t < hit.t) {
            hit = candidate;
            found = true;
        }
    }
    // The normal faces the controller.
    if (found && toBt(hit.normal).dot(motion) > 0)
        hit.normal = fromBt(-toBt(hit.normal));
    return found;
}

void Controller::report(const Touch& touch)
{
    // Another controller's capsule gets its own kind of report instead of a shape hit.
    if (Controller* other = m_Manager.controllerOf(touch.shape->getActor())) {
        m_Callback->onControllerHit(ControllersHit{this, other});
        return;
    }
    // This is the motion left when the surface was met, which after a slide is shorter than the
    // whole displacement.
    const float length = toBt(touch.motion).length();
    ControllerShapeHit hit;
    hit.controller = this;
    hit.shape = touch.shape;
    hit.worldPos = ExtendedVec3{touch.point.x, touch.point.y, touch.point.z};
    hit.worldNormal = touch.normal;
    hit.dir = length > 0 ? fromBt(toBt(touch.motion) / length) : Vec3{};
    hit.length = length;
    m_Callback->onShapeHit(hit);
}

void Controller::slide(btVector3& position, const btVector3& motion, Phase phase, std::uint32_t groups, float minDistance,
                       std::uint32_t& flags, float& groundNormalY)
{
    static constexpr std::uint32_t kPhaseFlags[] = {ControllerCollisionUp, ControllerCollisionSides, ControllerCollisionDown};
    btVector3 remaining = motion;
    for (int pass = 0; pass < kSlidePasses; ++pass) {
        const float length = remaining.length();
        if (length <= std::max(minDistance, kNegligible))
            return;
        // Swept a skin further, so a surface the move would bring within the skin counts as touched.
        const float reach = length + m_SkinWidth;
        SweepQueryHit hit;
        // Contact at the very end of the reach counts as a miss, so the full remaining motion is
        // taken.
        if (!sweep(position, remaining * (reach / length), groups, hit) || hit.t * reach >= reach) {
            position += remaining;
            return;
        }
        // Stops a skin short of the contact. With skin 0.1 and length 1 the reach is 1.1; a hit at
        // t 0.5 lies at 0.55, so the advance is 0.45. A surface already closer than the skin gives
        // 0 rather than a step back.
        const float advance = std::clamp(hit.t * reach - m_SkinWidth, 0.0f, length);
        position += remaining * (advance / length);
        flags |= kPhaseFlags[phase];
        btVector3 normal = toBt(hit.normal);
        if (phase == PhaseDown)
            groundNormalY = normal.y();
        m_Touched.push_back({hit.hitShape, hit.point, hit.normal, fromBt(remaining)});
        if (phase != PhaseSide)
            return;
        // A slope too steep to walk stops the character like a wall: it never slides up it.
        if (normal.y() < m_SlopeLimit) {
            normal.setY(0);
            // A normal that was vertical, as under a flat overhang, leaves no sideways direction
            // to slide along.
            if (normal.length2() < kNegligible)
                return;
            normal.normalize();
        }
        // Takes out the part of the motion that runs into the surface. A rest of (1, 0, 0) on a
        // walkable normal (-0.6, 0.8, 0) becomes (0.64, 0.48, 0), which climbs the slope.
        const btVector3 rest = remaining * (1 - advance / length);
        remaining = rest - normal * rest.dot(normal);
    }
}

btVector3 Controller::walk(const btVector3& start, const Vec3& displacement, bool stepping, std::uint32_t groups,
                           float minDistance, std::uint32_t& flags, float& groundNormalY)
{
    // Everything a walk reports is reset here, so a second try carries nothing over from the
    // first. A ground normal of 1 also stands for no ground met.
    flags = 0;
    groundNormalY = 1;
    m_Touched.clear();
    btVector3 position = start;
    const float stepUp = stepping ? m_StepOffset : 0.0f;
    const float rise = std::max(displacement.y, 0.0f) + stepUp;
    if (rise > 0)
        slide(position, btVector3(0, rise, 0), PhaseUp, groups, 0, flags, groundNormalY);
    // The part of the step really gained, measured before the side phase so that height won on a
    // slope is not taken back. With step 0.5, displacement y -0.1 and a ceiling after 0.3, lifted
    // is 0.3 and the fall is -0.4.
    const float lifted = position.y() - start.y() - std::max(displacement.y, 0.0f);
    slide(position, btVector3(displacement.x, 0, displacement.z), PhaseSide, groups, minDistance, flags, groundNormalY);
    const float fall = std::min(displacement.y, 0.0f) - std::max(lifted, 0.0f);
    if (fall < 0)
        slide(position, btVector3(0, fall, 0), PhaseDown, groups, 0, flags, groundNormalY);
    return position;
}

void Controller::move(const Vec3& displacement, std::uint32_t activeGroups, float minDistance,
                      std::uint32_t& collisionFlags, float)
{
    collisionFlags = 0;
    if (!isFinite(displacement) || !isFinite(minDistance))
        return m_Scene.reportError(ErrorCode::InvalidParameter, "Controller::move: displacement not finite", __FILE__,
                                   __LINE__);
    const btVector3 start = toBt(m_Position);
    // Without sideways motion there is no step, so a standing character is not raised and dropped.
    const bool sideways = displacement.x * displacement.x + displacement.z * displacement.z > 0;
    const bool stepping = sideways && m_StepOffset > 0;
    float groundNormalY = 1;
    // If this try lands on a normal y of 0.5 under a limit of 0.707 and ends 0.2 higher than
    // asked, the walk is repeated without the step; a gain within the tolerance is accepted.
    btVector3 end = walk(start, displacement, stepping, activeGroups, minDistance, collisionFlags, groundNormalY);
    // Stepping up may not put the character on a slope it could not walk: go again without the step.
    if (stepping && (collisionFlags & ControllerCollisionDown) && groundNormalY < m_SlopeLimit &&
        end.y() > start.y() + std::max(displacement.y, 0.0f) + kClimbTolerance)
        end = walk(start, displacement, false, activeGroups, minDistance, collisionFlags, groundNormalY);
    // Position and actor are updated before the reports, so callbacks see where the move ended.
    m_Position = toExtended(end);
    placeActor();
    if (m_Callback)
        for (const Touch& touch : m_Touched)
            report(touch);
}

ControllerManager::~ControllerManager()
{
    while (!m_Controllers.empty())
        releaseController(*m_Controllers.back());
}

Controller* ControllerManager::createController(Scene* scene, const CapsuleControllerDesc& desc)
{
    // A null scene fails silently, as there is nothing to report through.
    if (!scene || !desc.isValid()) {
        if (scene)
            scene->reportError(ErrorCode::InvalidParameter, "ControllerManager::createController: invalid descriptor",
                               __FILE__, __LINE__);
        return nullptr;
    }
    // Built in place in raw memory, so it must be ended by an explicit destructor call and
    // returned to the same source, not deleted.
    void* memory = m_Allocator ? m_Allocator->malloc(sizeof(Controller)) : ::operator new(sizeof(Controller));
    auto* controller = new (memory) Controller(*this, *scene, desc);
    if (!controller->getActor()) {
        controller->~Controller();
        m_Allocator ? m_Allocator->free(memory) : ::operator delete(memory);
        return nullptr;
    }
    m_Controllers.push_back(controller);
    return controller;
}

void ControllerManager::releaseController(Controller& controller)
{
    const auto found = std::find(m_Controllers.begin(), m_Controllers.end(), &controller);
    if (found == m_Controllers.end())
        return;
    // Unlisted before destruction, so controllerOf() cannot find it while its actor is being
    // released. A controller this manager does not hold is ignored.
    m_Controllers.erase(found);
    controller.~Controller();
    m_Allocator ? m_Allocator->free(&controller) : ::operator delete(&controller);
}

void ControllerManager::updateControllers()
{
    for (Controller* controller : m_Controllers) {
        const ExtendedVec3& p = controller->getPosition();
        controller->getActor()->moveGlobalPosition(Vec3{float(p.x), float(p.y), float(p.z)});
    }
}

// Null means the actor belongs to none of this manager's controllers, which report() treats as an
// ordinary shape.
Controller* ControllerManager::controllerOf(const Actor& actor) const
{
    for (Controller* controller : m_Controllers)
        if (controller->getActor() == &actor)
            return controller;
    return nullptr;
}

// The allocator serves the controllers' memory, not the manager's own, and must outlive the
// manager.
ControllerManager* CreateControllerManager(UserAllocator* allocator) { return new ControllerManager(allocator); }

// Also destroys the controllers still held, which release their actors, so their scenes must still
// exist.
void ReleaseControllerManager(ControllerManager& manager) { delete &manager; }

}  // namespace physicskit
