/*
 * Wraps one Bullet rigid body, with its shapes gathered in a compound, and reports refused
 * arguments to the scene. Two frames run through the code: callers speak of the actor's frame,
 * while Bullet's transform sits at the centre of mass, and m_MassLocalPose converts between them.
 * Mass and inertia are also kept in the actor, because Bullet is given zero for both while the
 * body is kinematic. Around a step, beforeStep hands the gathered smooth forces to Bullet and
 * afterStep caps the spin.
 */
#include "External/physicskit/Actor.h"
#include "External/physicskit/WheelShape.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "External/physicskit/BulletConvert.h"
#include "External/physicskit/CCDSkeleton.h"
#include "External/physicskit/SDK.h"
#include "External/physicskit/Scene.h"
#include "External/physicskit/Shape.h"
#include "External/physicskit/ShapeFactory.h"

namespace physicskit {

namespace {

// Zero fails as well as NaN and infinity: Bullet takes a mass of zero as immovable and an inertia
// of zero as an axis that cannot turn.
bool positiveFinite(float v) { return isFinite(v) && v > 0; }
bool positiveFinite(const Vec3& v) { return isFinite(v) && v.x > 0 && v.y > 0 && v.z > 0; }

// Bullet scales motion by this factor on each world axis. With only the y flag set the result is
// (1, 0, 1).
btVector3 freezeFactor(std::uint32_t flags, std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return btVector3((flags & x) ? 0 : 1, (flags & y) ? 0 : 1, (flags & z) ? 0 : 1);
}

}  // namespace

// Builds the body, adds the shapes, settles the mass and only then joins the world. Until
// addRigidBody there is no broad phase handle, so refreshBounds and dropCachedPairs do nothing and
// the world first meets the body complete. A shape that createShape refuses is reported and left
// out; construction goes on without it.
Actor::Actor(Scene& scene, const ActorDesc& desc)
    : userData(desc.userData), m_Scene(scene), m_Id(scene.nextObjectId()), m_Dynamic(desc.body != nullptr),
      m_Compound(std::make_unique<btCompoundShape>()), m_ActorFlags(desc.flags), m_Group(desc.group)
{
    const BodyDesc defaults;
    const BodyDesc& body = desc.body ? *desc.body : defaults;
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, m_Compound.get());
    m_Body = std::make_unique<btRigidBody>(info);
    m_Body->setUserPointer(this);
    // Every contact point passes the kit's callback: it combines the two
    // shapes' materials and tags the point with the shapes.
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Has to be known before the shapes are created, since childTransform places each of them
    // relative to it.
    m_MassLocalPose = body.massLocalPose;
    m_Body->setWorldTransform(toBt(desc.globalPose) * toBt(m_MassLocalPose));
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    for (const ShapeDesc* shape : desc.shapes)
        createShape(*shape);
    if (m_Dynamic) {
        const SDK& sdk = scene.getPhysicsSDK();
        m_MaxAngularVelocity = body.maxAngularVelocity >= 0 ? body.maxAngularVelocity : sdk.getParameter(ParamMaxAngularVelocity);
        m_SolverIterations = body.solverIterationCount;
        m_WakeCounter = body.wakeUpCounter;
        m_Body->setDamping(body.linearDamping, body.angularDamping);
        // A negative velocity asks for the SDK default, which is stored squared: a parameter of
        // 0.04 gives a threshold of 0.2.
        const float sleepLinear = body.sleepLinearVelocity >= 0 ? body.sleepLinearVelocity
                                                                : std::sqrt(sdk.getParameter(ParamDefaultSleepLinVelSquared));
        const float sleepAngular = body.sleepAngularVelocity >= 0 ? body.sleepAngularVelocity
                                                                  : std::sqrt(sdk.getParameter(ParamDefaultSleepAngVelSquared));
        m_Body->setSleepingThresholds(sleepLinear, sleepAngular);
        // Mass has three sources. A given mass with a usable inertia is taken as it stands;
        // otherwise the shapes are weighed, a given mass winning over density; failing that, the
        // body gets the given mass, or 1, with unit inertia. The conditions stand before the call
        // so that updateMassFromShapes reports no error when there is neither mass nor density, or
        // when no shape carries mass.
        if (body.mass > 0 && positiveFinite(body.massSpaceInertia))
            applyMass(body.mass, body.massSpaceInertia);
        else if (!(body.mass > 0 || desc.density > 0) || !anyShapeCarriesMass() ||
                 !updateMassFromShapes(desc.density, std::max(body.mass, 0.0f)))
            applyMass(body.mass > 0 ? body.mass : 1.0f, Vec3{1, 1, 1});
        m_Body->setLinearVelocity(toBt(body.linearVelocity));
        m_Body->setAngularVelocity(toBt(body.angularVelocity));
        // Follows the mass because turning kinematic calls applyMass with the stored values. It
        // also clears the velocities just set.
        setBodyFlags(body.flags);
    }
    scene.world().addRigidBody(m_Body.get());
    if (m_Dynamic)
        wakeUp(m_WakeCounter);
}

Actor::~Actor()
{
    // The world lets go of the body first, so it no longer holds it when the scene is told that
    // the shapes are released.
    m_Scene.world().removeRigidBody(m_Body.get());
    for (auto& shape : m_Shapes)
        m_Scene.shapeReleased(*shape);
}

// Takes a shape from the actor's frame to the body's. With unrotated poses, a centre of mass at x
// = 1 puts a shape with local x = 3 and no offset at x = 2. inverseTimes transposes the rotation
// instead of inverting it, so the mass pose must be orthonormal.
btTransform Actor::childTransform(const Shape& shape, const Mat34& localPose) const
{
    return toBt(m_MassLocalPose).inverseTimes(toBt(localPose)) * toBt(shape.collisionOffset());
}

void Actor::refreshBounds()
{
    if (m_Body->getBroadphaseHandle())
        m_Scene.world().updateSingleAabb(m_Body.get());
}

// Throws away the collision algorithms cached on the body's pairs but keeps the pairs themselves,
// so contacts are built anew for the current shape. A body without a broad phase handle is outside
// the world and has no pairs.
void Actor::dropCachedPairs()
{
    if (m_Body->getBroadphaseHandle())
        m_Scene.world().getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(m_Body->getBroadphaseHandle(),
                                                                                       m_Scene.world().getDispatcher());
}

void Actor::chooseCollisionRoot()
{
    // A lone shape sitting at the body's frame collides as itself: Bullet's
    // direct shape pairs are much cheaper than compound ones.
    btCollisionShape* root = m_Compound.get();
    if (m_Compound->getNumChildShapes() == 1) {
        const btTransform& child = m_Compound->getChildTransform(0);
        // The comparison is exact. Even a tiny offset keeps the compound, because a bare root has
        // nowhere to store it.
        if (child.getOrigin().isZero() && child.getBasis() == btMatrix3x3::getIdentity())
            root = m_Compound->getChildShape(0);
    }
    if (m_Body->getCollisionShape() == root)
        return;
    // The cached algorithms were chosen for the old root's type, so they must go before another
    // root takes its place.
    dropCachedPairs();
    m_Body->setCollisionShape(root);
}

bool Actor::anyShapeCarriesMass() const
{
    return std::any_of(m_Shapes.begin(), m_Shapes.end(), [](const auto& s) { return s->carriesMass(); });
}

void Actor::refuse(const char* message) const
{
    m_Scene.reportError(ErrorCode::InvalidParameter, message, __FILE__, __LINE__);
}

// The shape has to exist before the compound can point at it, and the bounds come last because
// they are measured on the root just chosen. A second shape turns a bare root back into the
// compound. The returned pointer stays good until releaseShape, as growing m_Shapes moves the
// owning pointers and not the shapes.
Shape* Actor::createShape(const ShapeDesc& desc)
{
    if (!desc.isValid()) {
        refuse("Actor::createShape: invalid shape descriptor");
        return nullptr;
    }
    if ((desc.kind == ShapeKindTriangleMesh || desc.kind == ShapeKindHeightField) && m_Dynamic) {
        refuse("Actor::createShape: triangle meshes and height fields belong on static actors");
        return nullptr;
    }
    m_Shapes.push_back(makeShape(*this, desc));
    Shape& shape = *m_Shapes.back();
    m_Compound->addChildShape(childTransform(shape, desc.localPose), &shape.collisionShape());
    chooseCollisionRoot();
    refreshBounds();
    return &shape;
}

void Actor::releaseShape(Shape& shape)
{
    auto found = std::find_if(m_Shapes.begin(), m_Shapes.end(), [&](const auto& s) { return s.get() == &shape; });
    if (found == m_Shapes.end())
        return refuse("Actor::releaseShape: not a shape of this actor");
    m_Compound->removeChildShape(&shape.collisionShape());
    // Contacts cached against the old outline must not survive it.
    dropCachedPairs();
    // A lone shape may be the body's collision root itself: the body must
    // let go of it before it is freed.
    chooseCollisionRoot();
    // The scene is told while the shape still exists. The erase below destroys it, and the
    // caller's reference dies with it.
    m_Scene.shapeReleased(shape);
    m_Shapes.erase(found);
    refreshBounds();
}

// Finds the child by address, because Bullet fills the gap of a removed child with the last one
// and the compound's order can drift from that of m_Shapes. The root is chosen again since a lone
// shape may have moved onto or off the body's frame.
void Actor::refreshChildPose(const Shape& shape, const Mat34& localPose)
{
    for (int i = 0; i < m_Compound->getNumChildShapes(); ++i)
        if (m_Compound->getChildShape(i) == &shape.collisionShape())
            m_Compound->updateChildTransform(i, childTransform(shape, localPose));
    chooseCollisionRoot();
    refreshBounds();
}

// The old collision shape has to stay alive through this call: it may be the body's bare root
// until chooseCollisionRoot puts another in its place. The actor's shape must already return the
// new one.
void Actor::collisionShapeReplaced(const Shape& shape, btCollisionShape& old)
{
    m_Compound->removeChildShape(&old);
    m_Compound->addChildShape(childTransform(shape, shape.getLocalPose()), &shape.collisionShape());
    dropCachedPairs();
    chooseCollisionRoot();
    refreshBounds();
}

Shape* Actor::shapeById(std::uint32_t id) const
{
    for (const auto& shape : m_Shapes)
        if (shape->id() == id)
            return shape.get();
    return nullptr;
}

// Bullet marks static bodies ISLAND_SLEEPING when they join the world; the m_Dynamic test keeps
// them from counting as asleep.
bool Actor::isSleeping() const { return m_Dynamic && m_Body->getActivationState() == ISLAND_SLEEPING; }

void Actor::wakeUp(float wakeCounterValue)
{
    if (!m_Dynamic || !isFinite(wakeCounterValue))
        return;
    m_WakeCounter = wakeCounterValue;
    if (readBodyFlag(BodyFlagKinematic))
        return;
    m_Body->forceActivationState(ACTIVE_TAG);
    // The body may fall asleep once it has rested for the counter's time.
    m_Body->setDeactivationTime(std::max(0.0f, gDeactivationTime - wakeCounterValue));
}

void Actor::putToSleep()
{
    if (!m_Dynamic || readBodyFlag(BodyFlagKinematic))
        return;
    // Cleared so that the body does not take up its old motion when something wakes it.
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->forceActivationState(ISLAND_SLEEPING);
}

// ---- poses ----

void Actor::setPoseOfFrame(const Mat34& actorPose)
{
    const btTransform bodyPose = toBt(actorPose) * toBt(m_MassLocalPose);
    m_Body->setWorldTransform(bodyPose);
    // Both transforms jump together, so no motion is read from the move: Bullet works out a
    // kinematic body's velocity from the difference between the two. moveGlobalPose leaves this
    // one behind for that very reason.
    m_Body->setInterpolationWorldTransform(bodyPose);
    refreshBounds();
    if (m_Dynamic && !readBodyFlag(BodyFlagKinematic))
        m_Body->activate(true);
}

void Actor::setGlobalPose(const Mat34& pose)
{
    if (!isFinite(pose))
        return refuse("Actor::setGlobalPose: pose not finite");
    setPoseOfFrame(pose);
}

void Actor::setGlobalPosition(const Vec3& position)
{
    Mat34 pose = getGlobalPose();
    pose.t = position;
    setGlobalPose(pose);
}

void Actor::setGlobalOrientation(const Mat33& orientation)
{
    Mat34 pose = getGlobalPose();
    pose.M = orientation;
    setGlobalPose(pose);
}

void Actor::setGlobalOrientationQuat(const Quat& orientation)
{
    if (!isFinite(orientation))
        return refuse("Actor::setGlobalOrientationQuat: rotation not finite");
    setGlobalOrientation(fromBt(btMatrix3x3(toBt(orientation).normalized())));
}

// The body's transform is the actor pose times the mass pose, so multiplying by the inverse mass
// pose gives the actor pose back.
Mat34 Actor::getGlobalPose() const { return fromBt(m_Body->getWorldTransform() * toBt(m_MassLocalPose).inverse()); }
Vec3 Actor::getGlobalPosition() const { return getGlobalPose().t; }
Mat33 Actor::getGlobalOrientation() const { return getGlobalPose().M; }

Quat Actor::getGlobalOrientationQuat() const
{
    btQuaternion q;
    toBt(getGlobalPose().M).getRotation(q);
    return fromBt(q);
}

void Actor::moveGlobalPose(const Mat34& pose)
{
    if (!isFinite(pose))
        return refuse("Actor::moveGlobalPose: pose not finite");
    if (!m_Dynamic || !readBodyFlag(BodyFlagKinematic))
        return refuse("Actor::moveGlobalPose: only kinematic bodies take targets");
    // The step reads the motion from the last pose to this one as the
    // body's velocity, so it pushes what it meets on the way.
    m_Body->setWorldTransform(toBt(pose) * toBt(m_MassLocalPose));
}

// getGlobalPose already returns a target set since the last step, so moving the position and then
// the orientation adds up to one combined target.
void Actor::moveGlobalPosition(const Vec3& position)
{
    Mat34 pose = getGlobalPose();
    pose.t = position;
    moveGlobalPose(pose);
}

void Actor::moveGlobalOrientation(const Mat33& orientation)
{
    Mat34 pose = getGlobalPose();
    pose.M = orientation;
    moveGlobalPose(pose);
}

void Actor::moveGlobalOrientationQuat(const Quat& orientation)
{
    if (!isFinite(orientation))
        return refuse("Actor::moveGlobalOrientationQuat: rotation not finite");
    moveGlobalOrientation(fromBt(btMatrix3x3(toBt(orientation).normalized())));
}

// ---- flags and groups ----

void Actor::setBodyFlags(std::uint32_t flags)
{
    if (!m_Dynamic)
        return;
    // Read before m_BodyFlags is overwritten: the work in the second half is needed only when this
    // flag changes.
    const bool wasKinematic = readBodyFlag(BodyFlagKinematic);
    m_BodyFlags = flags;
    m_Body->setLinearFactor(freezeFactor(flags, BodyFlagFrozenPosX, BodyFlagFrozenPosY, BodyFlagFrozenPosZ));
    m_Body->setAngularFactor(freezeFactor(flags, BodyFlagFrozenRotX, BodyFlagFrozenRotY, BodyFlagFrozenRotZ));
    const bool noGravity = (flags & BodyFlagDisableGravity) != 0;
    // Zero gravity alone would not last, because Bullet gives the world's gravity to a dynamic
    // body again when it is added to the world or the world's gravity changes. The flag keeps it
    // from doing so.
    m_Body->setFlags(noGravity ? (m_Body->getFlags() | BT_DISABLE_WORLD_GRAVITY) : (m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY));
    m_Body->setGravity(noGravity ? btVector3(0, 0, 0) : m_Scene.world().getGravity());
    const bool kinematic = readBodyFlag(BodyFlagKinematic);
    if (kinematic == wasKinematic)
        return;
    int collisionFlags = m_Body->getCollisionFlags();
    collisionFlags = kinematic ? (collisionFlags | btCollisionObject::CF_KINEMATIC_OBJECT)
                               : (collisionFlags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    m_Body->setCollisionFlags(collisionFlags);
    // applyMass looks at the flags stored above. Turning kinematic hands Bullet zeros, and turning
    // back restores the kept mass and inertia.
    applyMass(m_Mass, m_Inertia);
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // The broad phase files kinematic and dynamic bodies apart: file it again.
    if (m_Body->getBroadphaseHandle()) {
        m_Scene.world().removeRigidBody(m_Body.get());
        m_Scene.world().addRigidBody(m_Body.get());
    }
}

void Actor::setGroup(std::uint16_t group)
{
    if (group > 2)
        return refuse("Actor::setGroup: actor groups run from 0 to 2");
    m_Group = group;
}

// ---- mass ----

void Actor::applyMass(float mass, const Vec3& inertia)
{
    // The real values are stored even for a kinematic body, so they outlast that state and
    // saveBodyToDesc can write them out.
    m_Mass = mass;
    m_Inertia = inertia;
    // The solver reads a kinematic body's mass as infinite only when it is zero.
    const bool kinematic = readBodyFlag(BodyFlagKinematic);
    m_Body->setMassProps(kinematic ? 0 : mass, kinematic ? btVector3(0, 0, 0) : toBt(inertia));
    // setMassProps changes the inertia along the body's own axes only; this carries it over to the
    // world axes the solver uses.
    m_Body->updateInertiaTensor();
}

void Actor::setMass(float mass)
{
    if (!m_Dynamic)
        return refuse("Actor::setMass: static actors have no mass");
    if (!positiveFinite(mass))
        return refuse("Actor::setMass: mass must be positive and finite");
    // The inertia stays as it was, so a heavier body does not become harder to turn.
    applyMass(mass, m_Inertia);
}

void Actor::setMassSpaceInertiaTensor(const Vec3& inertia)
{
    if (!m_Dynamic)
        return refuse("Actor::setMassSpaceInertiaTensor: static actors have no inertia");
    if (!positiveFinite(inertia))
        return refuse("Actor::setMassSpaceInertiaTensor: inertia must be positive and finite");
    applyMass(m_Mass, inertia);
}

Vec3 Actor::getMassSpaceInertiaTensor() const { return m_Inertia; }

// Moves the body's frame while the actor and its shapes stay where they are. The actor pose must
// be read first, because getGlobalPose depends on the mass pose about to be replaced. Each child
// is then placed anew relative to the new frame, and the body's transform is rebuilt from the
// saved actor pose.
void Actor::setMassLocalPose(const Mat34& pose)
{
    const Mat34 actorPose = getGlobalPose();
    m_MassLocalPose = pose;
    for (const auto& shape : m_Shapes)
        refreshChildPose(*shape, shape->getLocalPose());
    const btTransform bodyPose = toBt(actorPose) * toBt(pose);
    m_Body->setWorldTransform(bodyPose);
    m_Body->setInterpolationWorldTransform(bodyPose);
    m_Body->updateInertiaTensor();
}

void Actor::setCMassOffsetLocalPosition(const Vec3& position)
{
    if (!m_Dynamic || !isFinite(position))
        return refuse("Actor::setCMassOffsetLocalPosition: static actor or position not finite");
    Mat34 pose = m_MassLocalPose;
    pose.t = position;
    setMassLocalPose(pose);
}

void Actor::setCMassOffsetLocalOrientation(const Mat33& orientation)
{
    if (!m_Dynamic || !isFinite(orientation))
        return refuse("Actor::setCMassOffsetLocalOrientation: static actor or rotation not finite");
    Mat34 pose = m_MassLocalPose;
    pose.M = orientation;
    setMassLocalPose(pose);
}

Vec3 Actor::getCMassLocalPosition() const { return m_MassLocalPose.t; }
Mat33 Actor::getCMassLocalOrientation() const { return m_MassLocalPose.M; }
Vec3 Actor::getCMassGlobalPosition() const { return fromBt(m_Body->getWorldTransform().getOrigin()); }

// Spreads a mass over the shapes that carry mass, in proportion to volume, and derives the common
// centre and the principal inertia from it. The result replaces the mass, the inertia and the
// whole mass pose, including any centre set by hand. A refused call changes nothing.
bool Actor::updateMassFromShapes(float density, float totalMass)
{
    if (!m_Dynamic) {
        refuse("Actor::updateMassFromShapes: static actors have no mass");
        return false;
    }
    if (!isFinite(density) || !isFinite(totalMass) || density < 0 || totalMass < 0 || (density == 0 && totalMass == 0)) {
        refuse("Actor::updateMassFromShapes: density and total mass must be finite, not negative, not both zero");
        return false;
    }
    std::vector<const Shape*> massive;
    float volume = 0;
    for (const auto& shape : m_Shapes)
        if (shape->carriesMass()) {
            massive.push_back(shape.get());
            volume += shape->volume();
        }
    if (!anyShapeCarriesMass()) {
        refuse("Actor::updateMassFromShapes: no shape with volume carries mass");
        return false;
    }
    // A total mass wins over density. With density 2 and volumes 1 and 3 the total is 8 and the
    // shapes weigh 2 and 6; a given total of 4 would make them 1 and 3.
    const float total = totalMass > 0 ? totalMass : density * volume;
    btVector3 centre(0, 0, 0);
    // With those weights of 2 and 6 at x = 0 and x = 4, the sum is 24 and the centre lies at 24 /
    // 8 = 3.
    for (const Shape* shape : massive)
        centre += toBt(shape->getLocalPose().t) * (total * shape->volume() / volume);
    centre /= total;
    // Each shape's inertia, turned into the actor frame and moved to the
    // common centre (parallel axes), summed, then diagonalised.
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const Shape* shape : massive) {
        const float mass = total * shape->volume() / volume;
        const btMatrix3x3 rotation = toBt(shape->getLocalPose().M);
        const btVector3 own = toBt(shape->localInertia(mass));
        // scaled multiplies the columns, so this is the rotation times the diagonal inertia times
        // the transposed rotation.
        btMatrix3x3 local = rotation.scaled(own) * rotation.transpose();
        const btVector3 d = toBt(shape->getLocalPose().t) - centre;
        const btScalar d2 = d.length2();
        // The weight of 2 lies 3 from the centre and adds 18 about y and z; the weight of 6 lies 1
        // away and adds 6. Neither adds anything about x, the line they share.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                local[r][c] += mass * ((r == c ? d2 : 0) - d[r] * d[c]);
        for (int r = 0; r < 3; ++r)
            tensor[r] += local[r];
    }
    btMatrix3x3 axes = btMatrix3x3::getIdentity();
    // Leaves the principal moments on the diagonal and their directions in the columns of axes.
    // Bullet stores inertia as three numbers, so the body's frame has to be turned to these axes.
    tensor.diagonalize(axes, 1e-6f, 32);
    applyMass(total, Vec3{tensor[0][0], tensor[1][1], tensor[2][2]});
    // Comes after applyMass so that the world inertia is worked out last, from the new moments and
    // the new axes together.
    setMassLocalPose(Mat34{fromBt(axes), fromBt(centre)});
    return true;
}

// ---- velocities ----

void Actor::setLinearDamping(float damping)
{
    if (!m_Dynamic || !isFinite(damping) || damping < 0)
        return refuse("Actor::setLinearDamping: static actor or invalid damping");
    // Bullet sets both dampings in one call, so the other is passed back unchanged. It clamps them
    // to 0..1: a damping of 3 reads back as 1.
    m_Body->setDamping(damping, m_Body->getAngularDamping());
}

float Actor::getLinearDamping() const { return m_Body->getLinearDamping(); }

void Actor::setAngularDamping(float damping)
{
    if (!m_Dynamic || !isFinite(damping) || damping < 0)
        return refuse("Actor::setAngularDamping: static actor or invalid damping");
    m_Body->setDamping(m_Body->getLinearDamping(), damping);
}

float Actor::getAngularDamping() const { return m_Body->getAngularDamping(); }

void Actor::setLinearVelocity(const Vec3& velocity)
{
    if (!m_Dynamic || !isFinite(velocity))
        return refuse("Actor::setLinearVelocity: static actor or velocity not finite");
    // Bullet's setter does not apply the freeze factor, so it is done here. With y frozen, (3, 5,
    // 1) becomes (3, 0, 1).
    m_Body->setLinearVelocity(toBt(velocity) * m_Body->getLinearFactor());
    m_Body->activate(true);
}

Vec3 Actor::getLinearVelocity() const { return fromBt(m_Body->getLinearVelocity()); }

void Actor::setAngularVelocity(const Vec3& velocity)
{
    if (!m_Dynamic || !isFinite(velocity))
        return refuse("Actor::setAngularVelocity: static actor or velocity not finite");
    m_Body->setAngularVelocity(toBt(velocity) * m_Body->getAngularFactor());
    m_Body->activate(true);
}

Vec3 Actor::getAngularVelocity() const { return fromBt(m_Body->getAngularVelocity()); }

void Actor::setMaxAngularVelocity(float maxVelocity)
{
    if (!m_Dynamic || !positiveFinite(maxVelocity))
        return refuse("Actor::setMaxAngularVelocity: static actor or invalid value");
    // Takes effect in afterStep, so a faster spin set now can be read back until then.
    m_MaxAngularVelocity = maxVelocity;
}

void Actor::setSleepLinearVelocity(float velocity)
{
    if (!m_Dynamic || !isFinite(velocity))
        return refuse("Actor::setSleepLinearVelocity: static actor or value not finite");
    // A negative value restores the SDK default, as in the constructor.
    if (velocity < 0)
        velocity = std::sqrt(m_Scene.getPhysicsSDK().getParameter(ParamDefaultSleepLinVelSquared));
    m_Body->setSleepingThresholds(velocity, m_Body->getAngularSleepingThreshold());
}

float Actor::getSleepLinearVelocity() const { return m_Body->getLinearSleepingThreshold(); }

void Actor::setSleepAngularVelocity(float velocity)
{
    if (!m_Dynamic || !isFinite(velocity))
        return refuse("Actor::setSleepAngularVelocity: static actor or value not finite");
    if (velocity < 0)
        velocity = std::sqrt(m_Scene.getPhysicsSDK().getParameter(ParamDefaultSleepAngVelSquared));
    m_Body->setSleepingThresholds(m_Body->getLinearSleepingThreshold(), velocity);
}

float Actor::getSleepAngularVelocity() const { return m_Body->getAngularSleepingThreshold(); }

void Actor::setSolverIterationCount(std::uint32_t count)
{
    if (count == 0 || count > 255)
        return refuse("Actor::setSolverIterationCount: count runs from 1 to 255");
    m_SolverIterations = count;
}

// ---- forces ----

void Actor::applyLinear(const Vec3& force, ForceMode mode, const Vec3* atPosition)
{
    const btVector3 f = toBt(force);
    // Bullet wants the point relative to the centre of mass, in world axes. Without a position the
    // arm is zero and the push causes no turning.
    const btVector3 arm = atPosition ? toBt(*atPosition) - m_Body->getCenterOfMassPosition() : btVector3(0, 0, 0);
    switch (mode) {
    case ForceModeForce:
        m_Body->applyForce(f, arm);
        break;
    case ForceModeImpulse:
        m_Body->applyImpulse(f, arm);
        break;
    case ForceModeVelocityChange:
        // Bullet divides an impulse by the mass, so multiplying first makes f the change in
        // velocity itself, whatever the body weighs. The acceleration mode does the same with a
        // force.
        m_Body->applyImpulse(f * m_Mass, arm);
        break;
    case ForceModeSmoothImpulse:
    case ForceModeSmoothVelocityChange: {
        const btVector3 impulse = mode == ForceModeSmoothImpulse ? f : f * m_Mass;
        // Smooth modes only gather impulses here; beforeStep applies their sum. The turning part
        // is taken with the arm of this moment, not with the one at the step.
        m_SmoothForce = fromBt(toBt(m_SmoothForce) + impulse);
        m_SmoothTorque = fromBt(toBt(m_SmoothTorque) + arm.cross(impulse));
        break;
    }
    case ForceModeAcceleration:
        m_Body->applyForce(f * m_Mass, arm);
        break;
    }
}

void Actor::applyAngular(const Vec3& torque, ForceMode mode)
{
    const btVector3 t = toBt(torque);
    const btMatrix3x3& basis = m_Body->getWorldTransform().getBasis();
    // Plays the part the mass has in applyLinear. Bullet multiplies a torque by the inverse world
    // inertia, so with an inertia of 2 about an axis, a wanted change of 3 is passed as 6 and
    // comes out as 3.
    const btMatrix3x3 worldInertia = basis.scaled(toBt(m_Inertia)) * basis.transpose();
    switch (mode) {
    case ForceModeForce:
        m_Body->applyTorque(t);
        break;
    case ForceModeImpulse:
        m_Body->applyTorqueImpulse(t);
        break;
    case ForceModeVelocityChange:
        m_Body->applyTorqueImpulse(worldInertia * t);
        break;
    case ForceModeSmoothImpulse:
        m_SmoothTorque = fromBt(toBt(m_SmoothTorque) + t);
        break;
    case ForceModeSmoothVelocityChange:
        m_SmoothTorque = fromBt(toBt(m_SmoothTorque) + worldInertia * t);
        break;
    case ForceModeAcceleration:
        m_Body->applyTorque(worldInertia * t);
        break;
    }
}

void Actor::addForce(const Vec3& force, ForceMode mode, bool wakeup)
{
    // The last test relies on ForceModeAcceleration having the highest value of the modes: one
    // added above it would be refused.
    if (!m_Dynamic || !isFinite(force) || mode > ForceModeAcceleration)
        return refuse("Actor::addForce: static actor, force not finite or unknown mode");
    applyLinear(force, mode, nullptr);
    // Uses the last stored counter again, so a push restarts the rest timer with the same
    // allowance.
    if (wakeup)
        wakeUp(m_WakeCounter);
}

void Actor::addLocalForce(const Vec3& force, ForceMode mode, bool wakeup)
{
    if (!isFinite(force))
        return refuse("Actor::addLocalForce: force not finite");
    // Turns by the actor's orientation and not the body's, whose axes may be the principal axes of
    // inertia. The static and mode checks are left to addForce.
    addForce(fromBt(toBt(getGlobalOrientation()) * toBt(force)), mode, wakeup);
}

void Actor::addTorque(const Vec3& torque, ForceMode mode, bool wakeup)
{
    if (!m_Dynamic || !isFinite(torque) || mode > ForceModeAcceleration)
        return refuse("Actor::addTorque: static actor, torque not finite or unknown mode");
    applyAngular(torque, mode);
    if (wakeup)
        wakeUp(m_WakeCounter);
}

void Actor::addLocalTorque(const Vec3& torque, ForceMode mode, bool wakeup)
{
    if (!isFinite(torque))
        return refuse("Actor::addLocalTorque: torque not finite");
    addTorque(fromBt(toBt(getGlobalOrientation()) * toBt(torque)), mode, wakeup);
}

void Actor::addForceAtPos(const Vec3& force, const Vec3& position, ForceMode mode, bool wakeup)
{
    if (!m_Dynamic || !isFinite(force) || !isFinite(position) || mode > ForceModeAcceleration)
        return refuse("Actor::addForceAtPos: static actor, value not finite or unknown mode");
    applyLinear(force, mode, &position);
    if (wakeup)
        wakeUp(m_WakeCounter);
}

Vec3 Actor::getPointVelocity(const Vec3& worldPoint) const
{
    // Adds the spin's share to the linear velocity. A body that only spins at (0, 0, 2) moves a
    // point at (1, 0, 0) from its centre with (0, 2, 0).
    return fromBt(m_Body->getVelocityInLocalPoint(toBt(worldPoint) - m_Body->getCenterOfMassPosition()));
}

Vec3 Actor::getLocalPointVelocity(const Vec3& localPoint) const
{
    return getPointVelocity(fromBt(toBt(getGlobalPose()) * toBt(localPoint)));
}

// Returns false and leaves the descriptor untouched for a static actor. The stored mass and
// inertia are written, not Bullet's zeros for a kinematic body, so an actor built from the result
// takes them directly and does not weigh its shapes again.
bool Actor::saveBodyToDesc(BodyDesc& desc) const
{
    if (!m_Dynamic)
        return false;
    desc.massLocalPose = m_MassLocalPose;
    desc.massSpaceInertia = m_Inertia;
    desc.mass = m_Mass;
    desc.linearVelocity = getLinearVelocity();
    desc.angularVelocity = getAngularVelocity();
    desc.wakeUpCounter = m_WakeCounter;
    desc.linearDamping = getLinearDamping();
    desc.angularDamping = getAngularDamping();
    desc.maxAngularVelocity = m_MaxAngularVelocity;
    desc.sleepLinearVelocity = getSleepLinearVelocity();
    desc.sleepAngularVelocity = getSleepAngularVelocity();
    desc.solverIterationCount = m_SolverIterations;
    desc.flags = m_BodyFlags;
    return true;
}

// ---- stepping ----

void Actor::applyContinuousDetection(bool continuous)
{
    // Zero stands for no radius found yet and, passed on to Bullet, switches its swept test off.
    // Otherwise the smallest skeleton decides: radii of 0.5 and 0.2 give 0.2, so the sweep starts
    // once the body moves more than 0.2 in a step.
    float radius = 0;
    if (continuous)
        for (const auto& shape : m_Shapes)
            if (shape->getFlag(ShapeFlagDynamicDynamicCCD) && shape->getCCDSkeleton()) {
                const float r = shape->getCCDSkeleton()->radius();
                radius = radius > 0 ? std::min(radius, r) : r;
            }
    m_Body->setCcdMotionThreshold(radius);
    m_Body->setCcdSweptSphereRadius(radius);
}

void Actor::beforeStep(float dt, bool continuous)
{
    if (!m_Dynamic)
        return;
    applyContinuousDetection(continuous);
    for (const auto& shape : m_Shapes)
        if (WheelShape* wheel = shape->isWheel())
            wheel->beforeStep(dt);
    // Dividing by dt turns the gathered impulse into a force that delivers it over the step: 6 at
    // a dt of 0.02 becomes 300. Both sums are then cleared so that they act once; with a dt of
    // zero they are kept for a later step.
    if (dt > 0 && (toBt(m_SmoothForce).length2() > 0 || toBt(m_SmoothTorque).length2() > 0)) {
        m_Body->applyCentralForce(toBt(m_SmoothForce) / dt);
        m_Body->applyTorque(toBt(m_SmoothTorque) / dt);
        m_SmoothForce = Vec3{};
        m_SmoothTorque = Vec3{};
    }
}

void Actor::afterStep()
{
    if (!m_Dynamic)
        return;
    const btVector3 angular = m_Body->getAngularVelocity();
    // Shortens the spin to the limit and keeps its axis. With a limit of 7, (0, 14, 0) becomes (0,
    // 7, 0).
    if (angular.length() > m_MaxAngularVelocity)
        m_Body->setAngularVelocity(angular.normalized() * m_MaxAngularVelocity);
}

}  // namespace physicskit
