/*
 * Runs each joint as one Bullet constraint: a hinge, a six-axis spring constraint or the distance
 * row defined here. The settings live in a variant of descriptors, and the constraint is derived
 * from them. Before a step, beforeStep copies the settings into the constraint and applies spring
 * forces; after it, afterStep looks for a constraint that Bullet disabled because it broke. The
 * world holds plain pointers to constraints owned here, so each one is removed from the world
 * before it is freed. A broken or released joint has no constraint, and its step calls do nothing.
 */
#include "External/physicskit/Joint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "External/physicskit/Actor.h"
#include "External/physicskit/BulletConvert.h"
#include "External/physicskit/Scene.h"
#include "External/physicskit/SixAxisJoint.h"

namespace physicskit {

namespace {

bool finiteFrames(const JointDesc& desc)
{
    // A zero axis could not be normalized in frameInBody. A normal parallel to the axis passes,
    // because that function picks another one.
    for (int i = 0; i < 2; ++i)
        if (!isFinite(desc.localAnchor[i]) || !isFinite(desc.localAxis[i]) || !isFinite(desc.localNormal[i]) ||
            toBt(desc.localAxis[i]).length2() == 0 || toBt(desc.localNormal[i]).length2() == 0)
            return false;
    // The break values are tested for NaN only, so infinity is accepted.
    return !std::isnan(desc.maxForce) && !std::isnan(desc.maxTorque) && desc.maxForce >= 0 && desc.maxTorque >= 0;
}

bool finiteLimit(const JointLimitDesc& limit)
{
    return isFinite(limit.value) && isFinite(limit.restitution) && isFinite(limit.hardness);
}

bool finiteSpring(const SpringDesc& spring)
{
    return isFinite(spring.spring) && isFinite(spring.damper) && isFinite(spring.targetValue) && spring.spring >= 0 &&
           spring.damper >= 0;
}

// A null actor stands for the world, which Bullet represents by a shared body of zero mass.
btRigidBody& bodyOf(Actor* actor) { return actor ? actor->body() : btTypedConstraint::getFixedBody(); }

// The joint frame of one side in its body's frame: x along the normal
// crossed with the axis, y the normal, z the axis (a hinge turns about z).
btTransform frameInBody(Actor* actor, const Vec3& anchor, const Vec3& axis, const Vec3& normal)
{
    // The axis is kept exactly and the normal gives way: its part along the axis is taken out.
    // Axis (0, 0, 1) with normal (1, 0, 1) gives y = (1, 0, 0) and x = (0, -1, 0).
    const btVector3 z = toBt(axis).normalized();
    btVector3 y = toBt(normal);
    y = (y - z * y.dot(z));
    if (y.length2() > 1e-12f) {
        y.normalize();
    } else {
        // The normal was parallel to the axis and left nothing to normalize, so any direction
        // perpendicular to z serves as y.
        btVector3 unused;
        btPlaneSpace1(z, y, unused);
    }
    const btVector3 x = y.cross(z);
    // btMatrix3x3 takes its elements row by row, so the three axes end up as its columns.
    const btTransform frame(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()), toBt(anchor));
    if (!actor)
        return frame;
    // Bodies sit at their centre of mass; the frames are given in the actor's frame.
    const btTransform massToActor = actor->body().getWorldTransform().inverse() * toBt(actor->getGlobalPose());
    // The product takes actor coordinates to the world and from there into the body's frame. With
    // the centre of mass 1 above the actor's origin and no rotation, an anchor at the origin
    // becomes (0, -1, 0).
    return massToActor * frame;
}

// Keeps two anchors between a minimum and a maximum distance: one row that
// pulls or pushes along the line between them only while they are outside.
class DistanceConstraint : public btTypedConstraint {
public:
    // MAX_CONSTRAINT_TYPE is the end marker of Bullet's type list, so the solver does not take
    // this for one of its built-in kinds.
    DistanceConstraint(btRigidBody& a, btRigidBody& b) : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b) {}

    // Pivots are relative to each body's centre of mass. Until the first call both limits are off
    // and the constraint adds no row.
    void configure(const btVector3& pivotA, const btVector3& pivotB, float minDistance, float maxDistance, bool useMin,
                   bool useMax)
    {
        m_PivotA = pivotA;
        m_PivotB = pivotB;
        m_Min = minDistance;
        m_Max = maxDistance;
        m_UseMin = useMin;
        m_UseMax = useMax;
    }

    btVector3 worldPivotA() const { return m_rbA.getCenterOfMassTransform() * m_PivotA; }
    btVector3 worldPivotB() const { return m_rbB.getCenterOfMassTransform() * m_PivotB; }

    void getInfo1(btConstraintInfo1* info) override
    {
        const btScalar d = (worldPivotB() - worldPivotA()).length();
        // Bullet asks for getInfo2 only when there is a row, so this test also protects the
        // division by the distance there. Anchors that coincide have no direction to be pushed
        // along and get no row.
        const bool outside = (m_UseMax && d > m_Max) || (m_UseMin && d < m_Min && d > 1e-6f);
        info->m_numConstraintRows = outside ? 1 : 0;
        info->nub = outside ? 0 : 1;
    }

    void getInfo2(btConstraintInfo2* info) override
    {
        const btVector3 a = worldPivotA(), b = worldPivotB();
        const btScalar d = (b - a).length();
        const btVector3 n = (b - a) / d;
        const btVector3 rA = a - m_rbA.getCenterOfMassPosition();
        const btVector3 rB = b - m_rbB.getCenterOfMassPosition();
        // With n from A to B and opposite signs for the two bodies, a positive row velocity means
        // that the anchors approach each other.
        for (int i = 0; i < 3; ++i) {
            info->m_J1linearAxis[i] = n[i];
            info->m_J2linearAxis[i] = -n[i];
        }
        // An anchor's velocity includes its body's spin, and the share of that along n is the spin
        // dotted with the lever arm crossed with n.
        const btVector3 angularA = rA.cross(n), angularB = -rB.cross(n);
        for (int i = 0; i < 3; ++i) {
            info->m_J1angularAxis[i] = angularA[i];
            info->m_J2angularAxis[i] = angularB[i];
        }
        const bool tooFar = m_UseMax && d > m_Max;
        // The error is positive when too far and negative when too near, so its sign also picks
        // the direction of the correction. With a maximum of 2, a distance of 2.5, fps 60 and erp
        // 0.2, the target is 60 * 0.2 * 0.5 = 6 units per second of approach.
        const btScalar error = tooFar ? d - m_Max : d - m_Min;
        info->m_constraintError[0] = info->fps * info->erp * error;
        // One-sided impulse limits let the row only pull when too far and only push when too near;
        // it never holds the anchors back from returning into the range.
        info->m_lowerLimit[0] = tooFar ? 0 : -SIMD_INFINITY;
        info->m_upperLimit[0] = tooFar ? SIMD_INFINITY : 0;
    }

    // The base class demands these two; parameters set through them are ignored.
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    btVector3 m_PivotA{0, 0, 0}, m_PivotB{0, 0, 0};
    float m_Min = 0, m_Max = 0;
    bool m_UseMin = false, m_UseMax = false;
};

void applyLinearSpring(btRigidBody& a, btRigidBody& b, const btVector3& pa, const btVector3& pb, btScalar force)
{
    // A positive force draws the bodies together and a negative one drives them apart. The points
    // must differ, which the caller checks, or there is no direction to normalize.
    const btVector3 n = (pb - pa).normalized();
    a.applyForce(n * force, pa - a.getCenterOfMassPosition());
    b.applyForce(-n * force, pb - b.getCenterOfMassPosition());
}

}  // namespace

bool JointDesc::isValid() const { return finiteFrames(*this); }

bool RevoluteJointDesc::isValid() const
{
    // velTarget may be infinite, since beforeStep clamps it, but maxForce is multiplied by the
    // time step and must be finite.
    return JointDesc::isValid() && finiteLimit(limit.low) && finiteLimit(limit.high) && finiteSpring(spring) &&
           !std::isnan(motor.velTarget) && isFinite(motor.maxForce) && motor.maxForce >= 0;
}

bool DistanceJointDesc::isValid() const
{
    return JointDesc::isValid() && isFinite(minDistance) && isFinite(maxDistance) && minDistance >= 0 &&
           maxDistance >= 0 && finiteSpring(spring);
}

Joint::Joint(Scene& scene, const JointDesc& desc)
    : userData(desc.userData), m_Scene(scene), m_Type(desc.type), m_Desc(RevoluteJointDesc())
{
    // The casts trust the type tag, so it must match the descriptor's real class.
    switch (desc.type) {
    case JointTypeRevolute: m_Desc = static_cast<const RevoluteJointDesc&>(desc); break;
    case JointTypeD6: m_Desc = static_cast<const D6JointDesc&>(desc); break;
    case JointTypeDistance: m_Desc = static_cast<const DistanceJointDesc&>(desc); break;
    }
    build();
}

Joint::~Joint()
{
    // Removal also touches both bodies, so they must still exist here. The pointer is null once
    // the joint broke or lost an actor.
    if (m_Constraint)
        m_Scene.world().removeConstraint(m_Constraint.get());
}

const JointDesc& Joint::desc() const
{
    // The explicit return type makes the visitor hand out a reference to the stored descriptor
    // rather than a sliced copy.
    return std::visit([](const auto& d) -> const JointDesc& { return d; }, m_Desc);
}

JointDesc& Joint::desc()
{
    return std::visit([](auto& d) -> JointDesc& { return d; }, m_Desc);
}

Actor* Joint::getActor(int index) const { return desc().actor[index]; }

bool Joint::uses(const Actor& actor) const { return desc().actor[0] == &actor || desc().actor[1] == &actor; }

void Joint::build()
{
    const JointDesc& d = desc();
    btRigidBody& a = bodyOf(d.actor[0]);
    btRigidBody& b = bodyOf(d.actor[1]);
    const btTransform frameA = frameInBody(d.actor[0], d.localAnchor[0], d.localAxis[0], d.localNormal[0]);
    const btTransform frameB = frameInBody(d.actor[1], d.localAnchor[1], d.localAxis[1], d.localNormal[1]);
    if (m_Type == JointTypeRevolute)
        m_Constraint = std::make_unique<btHingeConstraint>(a, b, frameA, frameB);
    else if (m_Type == JointTypeD6)
        m_Constraint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB);
    else
        m_Constraint = std::make_unique<DistanceConstraint>(a, b);
    // Bullet keeps only a pointer to the feedback, so the joint owns it for as long as the
    // constraint may write to it.
    m_Feedback = std::make_unique<btJointFeedback>();
    m_Constraint->setJointFeedback(m_Feedback.get());
    // The second argument turns off collisions between the two joined bodies.
    m_Scene.world().addConstraint(m_Constraint.get(), true);
    // A step of 0 sets frames and limits at once but leaves the motor off and applies no spring.
    beforeStep(0);
}

void Joint::setBreakable(float maxForce, float maxTorque)
{
    if (std::isnan(maxForce) || std::isnan(maxTorque) || maxForce < 0 || maxTorque < 0)
        return m_Scene.reportError(ErrorCode::InvalidParameter, "Joint::setBreakable: invalid break values", __FILE__,
                                   __LINE__);
    // Only stored here; the next beforeStep with a positive dt hands the threshold to Bullet.
    desc().maxForce = maxForce;
    desc().maxTorque = maxTorque;
}

bool Joint::loadFromDesc(const JointDesc& newDesc)
{
    // The checks come before any change, so a refused descriptor leaves the joint as it was.
    // Matching types also make the casts below valid.
    if (newDesc.type != m_Type || !newDesc.isValid() || newDesc.actor[0] != desc().actor[0] ||
        newDesc.actor[1] != desc().actor[1]) {
        m_Scene.reportError(ErrorCode::InvalidParameter, "Joint::loadFromDesc: invalid descriptor or other actors", __FILE__,
                            __LINE__);
        return false;
    }
    const bool wasBound = m_State == JointStateSimulating;
    m_Scene.world().removeConstraint(m_Constraint.get());
    m_Constraint.reset();
    switch (m_Type) {
    case JointTypeRevolute: m_Desc = static_cast<const RevoluteJointDesc&>(newDesc); break;
    case JointTypeD6: m_Desc = static_cast<const D6JointDesc&>(newDesc); break;
    case JointTypeDistance: m_Desc = static_cast<const DistanceJointDesc&>(newDesc); break;
    }
    userData = newDesc.userData;
    if (wasBound)
        build();
    return true;
}

void Joint::saveToDesc(JointDesc& out) const
{
    if (out.type != m_Type)
        return m_Scene.reportError(ErrorCode::InvalidParameter, "Joint::saveToDesc: descriptor of another kind", __FILE__,
                                   __LINE__);
    // The visitor recovers the concrete descriptor class from the variant, and the type check
    // above makes the cast of out valid. The assignment copies the whole descriptor, including the
    // actors.
    std::visit([&](const auto& d) { static_cast<std::decay_t<decltype(d)>&>(out) = d; }, m_Desc);
    // userData is public and may have changed since the descriptor was stored, so the current
    // value wins.
    out.userData = userData;
}

float Joint::getAngle() const
{
    // The cast yields null for the other kinds and also when there is no constraint, and both
    // cases read as angle 0.
    auto* hinge = dynamic_cast<btHingeConstraint*>(m_Constraint.get());
    return hinge ? hinge->getHingeAngle() : 0.0f;
}

float Joint::getVelocity() const
{
    auto* hinge = dynamic_cast<btHingeConstraint*>(m_Constraint.get());
    if (!hinge)
        return 0.0f;
    // Column 2 of the hinge frame is its z axis, the one the hinge turns about, brought here from
    // A's frame into the world. The rate is A's spin relative to B's.
    const btVector3 axis = hinge->getRigidBodyA().getCenterOfMassTransform().getBasis() * hinge->getAFrame().getBasis().getColumn(2);
    return (hinge->getRigidBodyA().getAngularVelocity() - hinge->getRigidBodyB().getAngularVelocity()).dot(axis);
}

void Joint::setLimits(const JointLimitPairDesc& limits)
{
    if (auto* revolute = std::get_if<RevoluteJointDesc>(&m_Desc))
        revolute->limit = limits;
    // Passes new limits to Bullet at once. This also switches the motor off until the next
    // beforeStep with a positive dt. Other joint kinds keep their limits.
    beforeStep(0);
}

void Joint::setSpring(const SpringDesc& spring)
{
    // Needs no refresh, since applySprings reads the descriptor in each step.
    if (auto* revolute = std::get_if<RevoluteJointDesc>(&m_Desc))
        revolute->spring = spring;
}

void Joint::setMotor(const MotorDesc& motor)
{
    if (auto* revolute = std::get_if<RevoluteJointDesc>(&m_Desc))
        revolute->motor = motor;
}

void Joint::setFlags(std::uint32_t flags)
{
    if (auto* revolute = std::get_if<RevoluteJointDesc>(&m_Desc))
        revolute->flags = flags;
    beforeStep(0);
}

template <class Target> void Joint::setDriveTarget(Target D6JointDesc::*member, const Target& value)
{
    // The member pointer lets the four public setters share these checks. A refused value leaves
    // the old target in place and wakes nobody.
    auto* d6 = std::get_if<D6JointDesc>(&m_Desc);
    if (!d6 || !isFinite(value))
        return m_Scene.reportError(ErrorCode::InvalidParameter, "Joint: drive target of a non six-axis joint or not finite",
                                   __FILE__, __LINE__);
    d6->*member = value;
    // A new target moves settled bodies again.
    for (Actor* actor : d6->actor)
        if (actor)
            actor->wakeUp();
}

void Joint::setDrivePosition(const Vec3& position) { setDriveTarget(&D6JointDesc::drivePosition, position); }
void Joint::setDriveOrientation(const Quat& orientation) { setDriveTarget(&D6JointDesc::driveOrientation, orientation); }
void Joint::setDriveLinearVelocity(const Vec3& velocity) { setDriveTarget(&D6JointDesc::driveLinearVelocity, velocity); }
void Joint::setDriveAngularVelocity(const Vec3& velocity) { setDriveTarget(&D6JointDesc::driveAngularVelocity, velocity); }

std::uint32_t Joint::getFlags() const
{
    if (const auto* revolute = std::get_if<RevoluteJointDesc>(&m_Desc))
        return revolute->flags;
    if (const auto* distance = std::get_if<DistanceJointDesc>(&m_Desc))
        return distance->flags;
    if (const auto* d6 = std::get_if<D6JointDesc>(&m_Desc))
        return d6->flags;
    return 0;
}

// Brings the Bullet constraint up to date: frames (the actors' centres of
// mass move when shapes change), limits, motor and the break threshold.
void Joint::beforeStep(float dt)
{
    // Stops calls on broken or released joints, whose constraint is gone.
    if (m_State != JointStateSimulating || !m_Constraint)
        return;
    const JointDesc& d = desc();
    const btTransform frameA = frameInBody(d.actor[0], d.localAnchor[0], d.localAxis[0], d.localNormal[0]);
    const btTransform frameB = frameInBody(d.actor[1], d.localAnchor[1], d.localAxis[1], d.localNormal[1]);
    if (const auto* revolute = std::get_if<RevoluteJointDesc>(&m_Desc)) {
        auto& hinge = static_cast<btHingeConstraint&>(*m_Constraint);
        hinge.setFrames(frameA, frameB);
        // Bullet takes a lower limit above the upper one as no limit, so (1, -1) lets the hinge
        // turn freely.
        if (revolute->flags & RevoluteJointLimitEnabled)
            hinge.setLimit(revolute->limit.low.value, revolute->limit.high.value);
        else
            hinge.setLimit(1, -1);
        const bool motor = (revolute->flags & RevoluteJointMotorEnabled) && revolute->motor.maxForce > 0 && dt > 0;
        // Bullet expects the largest impulse per step, not a force: a maxForce of 120 at dt 1/60
        // becomes 2. The clamp turns an infinite target speed into a finite one.
        hinge.enableAngularMotor(motor, std::clamp(revolute->motor.velTarget, -1e6f, 1e6f), revolute->motor.maxForce * dt);
    }
    else if (const auto* d6 = std::get_if<D6JointDesc>(&m_Desc)) {
        auto& generic = static_cast<btGeneric6DofSpring2Constraint&>(*m_Constraint);
        generic.setFrames(frameA, frameB);
        configureSixAxisLimits(generic, *d6, dt);
    }
    else if (const auto* distance = std::get_if<DistanceJointDesc>(&m_Desc)) {
        // Only the frame origins matter to a distance joint; its axes and normals have no effect
        // on the row.
        static_cast<DistanceConstraint&>(*m_Constraint)
            .configure(frameA.getOrigin(), frameB.getOrigin(), distance->minDistance, distance->maxDistance,
                       distance->flags & DistanceJointMinDistanceEnabled, distance->flags & DistanceJointMaxDistanceEnabled);
    }
    // Clearing the feedback keeps an earlier step's forces out of what afterStep reports.
    if (dt > 0) {
        *m_Feedback = btJointFeedback();
        // Bullet has one threshold per constraint, so the smaller value decides. With maxForce
        // 600, maxTorque 300 and dt 1/60 the joint breaks at an impulse of 5.
        const float threshold = std::min(d.maxForce, d.maxTorque);
        m_Constraint->setBreakingImpulseThreshold(threshold >= kUnlimited ? SIMD_INFINITY : threshold * dt);
        applySprings();
    }
}

// Forces add up on the bodies until the step consumes them, so this must run once per step; a
// second call would double the springs.
void Joint::applySprings() const
{
    if (const auto* revolute = std::get_if<RevoluteJointDesc>(&m_Desc)) {
        if (!(revolute->flags & RevoluteJointSpringEnabled))
            return;
        auto& hinge = static_cast<btHingeConstraint&>(*m_Constraint);
        const btVector3 axis = hinge.getRigidBodyA().getCenterOfMassTransform().getBasis() * hinge.getAFrame().getBasis().getColumn(2);
        // With spring 10, target 0.5, angle 0.2, damper 1 and velocity 2 the torque is 10 * 0.3 -
        // 2 = 1. A gets it and B its opposite, so the pair gains no net spin.
        const btScalar torque = revolute->spring.spring * (revolute->spring.targetValue - getAngle()) -
                                revolute->spring.damper * getVelocity();
        hinge.getRigidBodyA().applyTorque(axis * torque);
        hinge.getRigidBodyB().applyTorque(-axis * torque);
    }
    else if (const auto* d6 = std::get_if<D6JointDesc>(&m_Desc)) {
        applySixAxisDrives(static_cast<btGeneric6DofSpring2Constraint&>(*m_Constraint), *d6);
    }
    else if (const auto* distance = std::get_if<DistanceJointDesc>(&m_Desc)) {
        if (!(distance->flags & DistanceJointSpringEnabled))
            return;
        auto& constraint = static_cast<DistanceConstraint&>(*m_Constraint);
        const btVector3 a = constraint.worldPivotA(), b = constraint.worldPivotB();
        const btScalar d = (b - a).length();
        // Signed distance outside the range, and 0 within it. For a range of 1 to 2 and spring 10,
        // a distance of 2.5 pulls with 5, and 0.5 gives -5, which pushes apart.
        const btScalar stretch = d > distance->maxDistance ? d - distance->maxDistance
                                 : d < distance->minDistance ? d - distance->minDistance : 0;
        if (stretch != 0 && d > 1e-6f)
            applyLinearSpring(constraint.getRigidBodyA(), constraint.getRigidBodyB(), a, b, distance->spring.spring * stretch);
    }
}

bool Joint::afterStep(float& breakingForce)
{
    // Bullet disables a constraint once its impulse reaches the breaking threshold, so one that is
    // still enabled has held. breakingForce is written only when this returns true.
    if (m_State != JointStateSimulating || !m_Constraint || m_Constraint->isEnabled())
        return false;
    m_State = JointStateBroken;
    // The feedback holds the step's constraint forces (impulses over the step).
    breakingForce = std::max(m_Feedback->m_appliedForceBodyA.length(), m_Feedback->m_appliedForceBodyB.length());
    m_Scene.world().removeConstraint(m_Constraint.get());
    m_Constraint.reset();
    return true;
}

void Joint::actorReleased()
{
    // The constraint goes first, because removing it still touches the bodies; this call must
    // therefore come before the released actor's body is destroyed.
    if (m_Constraint)
        m_Scene.world().removeConstraint(m_Constraint.get());
    m_Constraint.reset();
    // Both actors are forgotten, not just the released one, so no stale pointer remains and uses()
    // no longer matches either.
    desc().actor[0] = nullptr;
    desc().actor[1] = nullptr;
    // A broken joint stays marked as broken.
    if (m_State == JointStateSimulating)
        m_State = JointStateUnbound;
}

}  // namespace physicskit
