/*
 * Translates a six-axis joint description into Bullet's terms. Motions, limits and softness become
 * settings on the constraint's rows, while the drives are worked out here as explicit forces and
 * torques on the two bodies instead of through the constraint's motors. Vectors, orientations and
 * per-axis settings are first put in the constraint frame's order, so that errors, velocities and
 * rows line up. Nothing is remembered between calls: soft limits depend on the step length, so
 * they need configuring again when it changes, and drive forces are computed afresh from the
 * bodies' current poses and velocities.
 */
#include "External/physicskit/SixAxisJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "External/physicskit/BulletConvert.h"
#include "External/physicskit/Joint.h"

namespace physicskit {

namespace {

// The Bullet frame has x = normal x axis, y = the normal and z = the axis;
// the kit's axes are x = the axis, y = the normal, z = axis x normal = -x of
// Bullet's. Both are right-handed, so vectors and quaternion parts map alike.
btVector3 kitToFrame(const Vec3& v) { return btVector3(-v.z, v.y, v.x); }

// The vector part maps like any other vector, and w stays because the change of axes does not
// alter the angle. Normalizing evens out a target that is not quite of unit length.
btQuaternion kitToFrame(const Quat& q)
{
    const btVector3 v = kitToFrame(Vec3{q.x, q.y, q.z});
    return btQuaternion(v.x(), v.y(), v.z(), q.w).normalized();
}

// Bullet's constraint rows in the same order as kitToFrame's components.
enum { kLinearFrameX = 0, kAngularFrameX = 3, kAngularFrameY = 4, kAngularFrameZ = 5 };

// Bullet keeps the middle Euler angle (about the normal) within a quarter turn.
constexpr float kMiddleAngleLimit = SIMD_HALF_PI - 0.01f;

// A negative spring or damping could bring setLimit's divisor, dt * spring + damping, to zero or
// below.
bool validLimit(const SoftLimitDesc& limit)
{
    return isFinite(limit.value) && isFinite(limit.restitution) && isFinite(limit.spring) && isFinite(limit.damping) &&
           limit.spring >= 0 && limit.damping >= 0;
}

// An infinite forceLimit passes and means no cap. NaN or a negative limit does not, because
// clampMagnitude needs a lower bound that is not above the upper one.
bool validDrive(const D6DriveDesc& drive)
{
    return isFinite(drive.spring) && isFinite(drive.damping) && !std::isnan(drive.forceLimit) && drive.spring >= 0 &&
           drive.damping >= 0 && drive.forceLimit >= 0;
}

// A hard limit stops; a limit with a spring gives like a damped spring.
void setLimit(btGeneric6DofSpring2Constraint& constraint, int row, std::uint32_t motion, float low, float high,
              const SoftLimitDesc& limit, float dt)
{
    if (motion == D6MotionFree) {
        // Bullet takes a lower bound above the upper one as a free axis.
        constraint.setLimit(row, 1, -1);
        return;
    }
    // Equal bounds lock the row, whatever range the caller passed.
    if (motion == D6MotionLocked)
        low = high = 0;
    constraint.setLimit(row, low, high);
    constraint.setBounce(row, limit.restitution);
    // Softness needs a real step length, so outside a step (dt 0) even a sprung limit is set up as
    // a hard one. A spring above zero also keeps the divisor below above zero.
    const bool soft = motion == D6MotionLimited && limit.spring > 0 && dt > 0;
    const btScalar stiffness = dt * limit.spring + limit.damping;
    // These are the usual error reduction and constraint softness that make a row act as an
    // implicit spring and damper. With spring 1000, damping 100 and dt 0.01 the divisor is 110,
    // giving an ERP of 10 / 110 = 0.09 and a CFM of 0.009. A hard stop has no softness and
    // corrects a fifth of its error per step.
    constraint.setParam(BT_CONSTRAINT_STOP_ERP, soft ? dt * limit.spring / stiffness : 0.2f, row);
    constraint.setParam(BT_CONSTRAINT_STOP_CFM, soft ? 1.0f / stiffness : 0.0f, row);
}

btScalar clampMagnitude(btScalar value, float limit) { return std::clamp(value, -limit, limit); }

// Shortens the whole vector and keeps its direction, so (3, 4, 0) under a limit of 2.5 becomes
// (1.5, 2, 0). A zero vector never reaches the division, since limits are not negative.
btVector3 clampMagnitude(const btVector3& value, float limit)
{
    const btScalar length = value.length();
    return length > limit ? value * (limit / length) : value;
}

// Spring towards the error and damping towards the target velocity (the
// target counts only for a velocity drive).
btScalar driveValue(const D6DriveDesc& drive, btScalar error, btScalar velocity, btScalar targetVelocity)
{
    if (drive.driveType == 0)
        return 0;
    // Damping acts for both drive types; a position drive simply damps towards rest. With spring
    // 100, damping 10, error 0.5 and velocity 2 it gives 50 - 20 = 30.
    const btScalar spring = (drive.driveType & D6DrivePosition) ? drive.spring * error : 0;
    const btScalar target = (drive.driveType & D6DriveVelocity) ? targetVelocity : 0;
    return spring + drive.damping * (target - velocity);
}

btVector3 driveVector(const D6DriveDesc& drive, const btVector3& error, const btVector3& velocity, const btVector3& target)
{
    return btVector3(driveValue(drive, error.x(), velocity.x(), target.x()),
                     driveValue(drive, error.y(), velocity.y(), target.y()),
                     driveValue(drive, error.z(), velocity.z(), target.z()));
}

// The rotation from the current relative orientation to the target as a
// rotation vector (axis times angle, the short way round).
btVector3 rotationError(const btQuaternion& current, const btQuaternion& target)
{
    // Multiplying by the inverse on the right expresses the error in frame A's axes, the same ones
    // the relative velocity is measured in.
    btQuaternion error = target * current.inverse();
    // A quaternion and its negative are the same rotation, but only the one with w >= 0 gives an
    // angle of at most half a turn. A 270 degree error thus comes out as 90 degrees the other way.
    if (error.w() < 0)
        error = -error;
    const btVector3 v(error.x(), error.y(), error.z());
    const btScalar sine = v.length();
    // For tiny angles the sine of the half angle equals the half angle, so doubling v is accurate
    // and avoids dividing by almost zero.
    if (sine < 1e-7f)
        return v * 2;
    return v / sine * (2 * std::atan2(sine, error.w()));
}

void applyLinearDrives(btGeneric6DofSpring2Constraint& constraint, const D6JointDesc& desc, const btTransform& frameA,
                       const btTransform& frameB)
{
    btRigidBody& a = constraint.getRigidBodyA();
    btRigidBody& b = constraint.getRigidBodyB();
    // Both bodies are measured and pushed at frame B's origin. Opposite forces at one shared point
    // add no net force or torque to the pair.
    const btVector3 pivot = frameB.getOrigin();
    const btVector3 offset = frameA.invXform(pivot);
    const btVector3 velocity = frameA.getBasis().transpose() *
                               (b.getVelocityInLocalPoint(pivot - b.getCenterOfMassPosition()) -
                                a.getVelocityInLocalPoint(pivot - a.getCenterOfMassPosition()));
    const btVector3 target = kitToFrame(desc.drivePosition);
    const btVector3 targetVelocity = kitToFrame(desc.driveLinearVelocity);
    // Frame x is the kit's z axis, hence the reversed order. Each axis is capped by its own force
    // limit.
    const D6DriveDesc* drives[3] = {&desc.zDrive, &desc.yDrive, &desc.xDrive};
    btVector3 force;
    for (int i = 0; i < 3; ++i)
        force[i] = clampMagnitude(driveValue(*drives[i], target[i] - offset[i], velocity[i], targetVelocity[i]),
                                  drives[i]->forceLimit);
    if (force.isZero())
        return;
    const btVector3 worldForce = frameA.getBasis() * force;
    b.applyForce(worldForce, pivot - b.getCenterOfMassPosition());
    a.applyForce(-worldForce, pivot - a.getCenterOfMassPosition());
}

void applyAngularDrives(btGeneric6DofSpring2Constraint& constraint, const D6JointDesc& desc, const btTransform& frameA,
                        const btTransform& frameB)
{
    btRigidBody& a = constraint.getRigidBodyA();
    btRigidBody& b = constraint.getRigidBodyB();
    const btMatrix3x3 toFrame = frameA.getBasis().transpose();
    const btQuaternion relative = frameA.getRotation().inverse() * frameB.getRotation();
    const btVector3 error = rotationError(relative, kitToFrame(desc.driveOrientation));
    const btVector3 velocity = toFrame * (b.getAngularVelocity() - a.getAngularVelocity());
    const btVector3 target = kitToFrame(desc.driveAngularVelocity);
    btVector3 torque;
    // The slerp drive treats all three axes as one and caps the total torque. Otherwise swing (x
    // and y) shares one cap and twist (z) has its own, so a saturated swing takes nothing from the
    // twist.
    if (desc.flags & D6JointSlerpDrive) {
        torque = clampMagnitude(driveVector(desc.slerpDrive, error, velocity, target), desc.slerpDrive.forceLimit);
    } else {
        const btVector3 swing = driveVector(desc.swingDrive, error, velocity, target);
        const btScalar twist = driveValue(desc.twistDrive, error.z(), velocity.z(), target.z());
        torque = clampMagnitude(btVector3(swing.x(), swing.y(), 0), desc.swingDrive.forceLimit) +
                 btVector3(0, 0, clampMagnitude(twist, desc.twistDrive.forceLimit));
    }
    if (torque.isZero())
        return;
    const btVector3 worldTorque = frameA.getBasis() * torque;
    b.applyTorque(worldTorque);
    a.applyTorque(-worldTorque);
}

}  // namespace

bool D6JointDesc::isValid() const
{
    const SoftLimitDesc* limits[] = {&linearLimit, &swing1Limit, &swing2Limit, &twistLimit.low, &twistLimit.high};
    const D6DriveDesc* drives[] = {&xDrive, &yDrive, &zDrive, &swingDrive, &twistDrive, &slerpDrive};
    const std::uint32_t motions[] = {xMotion, yMotion, zMotion, twistMotion, swing1Motion, swing2Motion};
    // A twist range with low above high is refused, as Bullet would read it as a free axis. The
    // swing and linear values may have either sign, because configureSixAxisLimits takes their
    // magnitude.
    return JointDesc::isValid() && std::all_of(std::begin(limits), std::end(limits), [](auto* l) { return validLimit(*l); }) &&
           std::all_of(std::begin(drives), std::end(drives), [](auto* d) { return validDrive(*d); }) &&
           std::all_of(std::begin(motions), std::end(motions), [](std::uint32_t m) { return m <= D6MotionFree; }) &&
           twistLimit.low.value <= twistLimit.high.value && isFinite(drivePosition) && isFinite(driveOrientation) &&
           isFinite(driveLinearVelocity) && isFinite(driveAngularVelocity) && isFinite(projectionDistance) &&
           isFinite(projectionAngle) && projectionDistance >= 0 && projectionAngle >= 0;
}

// Linear and swing ranges are symmetric, so the flipped sign between the kit's z and the frame's x
// does not matter. The linear limit holds per axis and bounds a box, not a sphere: with a limit of
// 1, an offset of (1, 1, 1) is still allowed. Twist keeps its own low and high, with the low end's
// softness when that end has a spring and the high end's otherwise.
void configureSixAxisLimits(btGeneric6DofSpring2Constraint& constraint, const D6JointDesc& desc, float dt)
{
    const float reach = std::abs(desc.linearLimit.value);
    const std::uint32_t linear[3] = {desc.zMotion, desc.yMotion, desc.xMotion};
    for (int i = 0; i < 3; ++i)
        setLimit(constraint, kLinearFrameX + i, linear[i], -reach, reach, desc.linearLimit, dt);
    const float swing2 = std::abs(desc.swing2Limit.value);
    // A larger swing1 is cut to about 1.56 radians, just short of where the Euler angles
    // degenerate.
    const float swing1 = std::min(std::abs(desc.swing1Limit.value), kMiddleAngleLimit);
    setLimit(constraint, kAngularFrameX, desc.swing2Motion, -swing2, swing2, desc.swing2Limit, dt);
    setLimit(constraint, kAngularFrameY, desc.swing1Motion, -swing1, swing1, desc.swing1Limit, dt);
    // Both ends of the twist range share one Bullet row; the softer end wins.
    const SoftLimitDesc& twistEnd = desc.twistLimit.low.spring > 0 ? desc.twistLimit.low : desc.twistLimit.high;
    setLimit(constraint, kAngularFrameZ, desc.twistMotion, desc.twistLimit.low.value, desc.twistLimit.high.value, twistEnd, dt);
}

void applySixAxisDrives(btGeneric6DofSpring2Constraint& constraint, const D6JointDesc& desc)
{
    const D6DriveDesc* drives[] = {&desc.xDrive, &desc.yDrive, &desc.zDrive, &desc.swingDrive, &desc.twistDrive, &desc.slerpDrive};
    if (std::none_of(std::begin(drives), std::end(drives), [](const D6DriveDesc* drive) { return drive->driveType != 0; }))
        return;
    // Refreshes the cached frames from the bodies' present poses; without it the drives would work
    // on the frames of an earlier calculation.
    constraint.calculateTransforms();
    const btTransform& frameA = constraint.getCalculatedTransformA();
    const btTransform& frameB = constraint.getCalculatedTransformB();
    applyLinearDrives(constraint, desc, frameA, frameB);
    applyAngularDrives(constraint, desc, frameA, frameB);
}

}  // namespace physicskit
