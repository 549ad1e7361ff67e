#pragma once

#include <cstdint>
#include <memory>
#include <variant>

#include "External/physicskit/KitMath.h"

class btTypedConstraint;
struct btJointFeedback;

namespace physicskit {

class Actor;
class Scene;

enum JointType : std::uint32_t { JointTypeRevolute, JointTypeD6, JointTypeDistance };

// 1 while the joint constrains its actors, 2 once it broke, 0 when it does
// neither (an actor of it was released).
enum JointState : std::uint32_t { JointStateUnbound = 0, JointStateSimulating = 1, JointStateBroken = 2 };

enum D6Motion : std::uint32_t { D6MotionLocked = 0, D6MotionLimited = 1, D6MotionFree = 2 };

// Bits of a six-axis drive's type: the spring pulls towards the drive
// position or orientation, the damping towards the drive velocity.
enum D6DriveType : std::uint32_t { D6DrivePosition = 1u, D6DriveVelocity = 2u };

enum D6JointFlag : std::uint32_t {
    D6JointSlerpDrive = 1u,  // one drive about every axis in place of the swing and twist drives
};

enum JointProjectionMode : std::uint32_t { JointProjectionNone = 0, JointProjectionPointMinDist = 1 };

enum RevoluteJointFlag : std::uint32_t {
    RevoluteJointLimitEnabled = 1u,
    RevoluteJointMotorEnabled = 2u,
    RevoluteJointSpringEnabled = 4u,
};

enum DistanceJointFlag : std::uint32_t {
    DistanceJointMaxDistanceEnabled = 1u,
    DistanceJointMinDistanceEnabled = 2u,
    DistanceJointSpringEnabled = 4u,
};

struct JointLimitDesc {
    float value = 0, restitution = 0, hardness = 1;
};

struct JointLimitPairDesc {
    JointLimitDesc low, high;
};

struct SpringDesc {
    float spring = 0, damper = 0, targetValue = 0;
};

// A motor drives towards velTarget with at most maxForce; 0 drives nothing.
struct MotorDesc {
    float velTarget = kUnlimited, maxForce = 0;
    bool freeSpin = false;
};

// Two actors (null: the world) and, for each, the joint's frame in that
// actor's frame (the world's for a null actor): anchor, axis and normal.
struct JointDesc {
    explicit JointDesc(JointType t) : type(t) {}
    virtual ~JointDesc() = default;
    // False for frames or limits that are not finite, or a zero axis or normal.
    virtual bool isValid() const;

    JointType type;
    Actor* actor[2] = {nullptr, nullptr};
    Vec3 localNormal[2] = {{1, 0, 0}, {1, 0, 0}};
    Vec3 localAxis[2] = {{0, 0, 1}, {0, 0, 1}};
    Vec3 localAnchor[2];
    float maxForce = kUnlimited;    // break thresholds; kUnlimited never breaks
    float maxTorque = kUnlimited;
    void* userData = nullptr;
};

struct RevoluteJointDesc : JointDesc {
    RevoluteJointDesc() : JointDesc(JointTypeRevolute) {}
    bool isValid() const override;
    JointLimitPairDesc limit;
    MotorDesc motor;
    SpringDesc spring;
    std::uint32_t flags = 0;
};

// A limit that bounces by restitution; with a spring it gives like one
// (with that damping) instead of stopping hard.
struct SoftLimitDesc {
    float value = 0, restitution = 0, spring = 0, damping = 0;
};

struct SoftLimitPairDesc {
    SoftLimitDesc low, high;
};

struct D6DriveDesc {
    std::uint32_t driveType = 0;  // D6DriveType bits; 0 drives nothing
    float spring = 0, damping = 0, forceLimit = kUnlimited;
};

// Motions along and about the frame's axis (x: the axis, y: the normal);
// twist turns about x, swing 1 about y, swing 2 about z. Angles in radians.
// The drive targets are the second actor's frame relative to the first's.
struct D6JointDesc : JointDesc {
    D6JointDesc() : JointDesc(JointTypeD6) {}
    // False for limits, drives or targets that are not finite, negative
    // springs, dampings or force limits, or a twist range low above high.
    bool isValid() const override;

    std::uint32_t xMotion = D6MotionFree, yMotion = D6MotionFree, zMotion = D6MotionFree;
    std::uint32_t twistMotion = D6MotionFree, swing1Motion = D6MotionFree, swing2Motion = D6MotionFree;
    SoftLimitDesc linearLimit, swing1Limit, swing2Limit;
    SoftLimitPairDesc twistLimit;
    D6DriveDesc xDrive, yDrive, zDrive, swingDrive, twistDrive, slerpDrive;
    Vec3 drivePosition;
    Quat driveOrientation;
    Vec3 driveLinearVelocity, driveAngularVelocity;
    std::uint32_t projectionMode = JointProjectionNone;
    float projectionDistance = 0.1f, projectionAngle = 0.0872f;
    std::uint32_t flags = 0;
};

struct DistanceJointDesc : JointDesc {
    DistanceJointDesc() : JointDesc(JointTypeDistance) {}
    bool isValid() const override;
    float minDistance = 0, maxDistance = 0;
    SpringDesc spring;
    std::uint32_t flags = 0;
};

class Joint {
public:
    Joint(Scene& scene, const JointDesc& desc);
    ~Joint();
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;

    JointType getType() const { return m_Type; }
    JointState getState() const { return m_State; }
    Actor* getActor(int index) const;
    void setBreakable(float maxForce, float maxTorque);
    // New settings for a joint of the same kind and actors; false, with a report, otherwise.
    bool loadFromDesc(const JointDesc& desc);
    // desc must be of the joint's kind.
    void saveToDesc(JointDesc& desc) const;

    // Revolute joints: the angle about the axis in radians and its rate.
    float getAngle() const;
    float getVelocity() const;
    void setLimits(const JointLimitPairDesc& limits);
    void setSpring(const SpringDesc& spring);
    void setMotor(const MotorDesc& motor);
    void setFlags(std::uint32_t flags);
    std::uint32_t getFlags() const;

    // Six-axis joints: the drive targets, taken from the next step on.
    void setDrivePosition(const Vec3& position);
    void setDriveOrientation(const Quat& orientation);
    void setDriveLinearVelocity(const Vec3& velocity);
    void setDriveAngularVelocity(const Vec3& velocity);

    void* userData = nullptr;

    // Kit internals, used by the scene.
    void beforeStep(float dt);
    // True when the step broke the joint; breakingForce is what broke it.
    bool afterStep(float& breakingForce);
    bool uses(const Actor& actor) const;
    void actorReleased();

private:
    using AnyDesc = std::variant<RevoluteJointDesc, D6JointDesc, DistanceJointDesc>;
    const JointDesc& desc() const;
    JointDesc& desc();
    void build();
    void applySprings() const;
    template <class Target> void setDriveTarget(Target D6JointDesc::*member, const Target& value);

    Scene& m_Scene;
    JointType m_Type;
    AnyDesc m_Desc;
    std::unique_ptr<btTypedConstraint> m_Constraint;
    std::unique_ptr<btJointFeedback> m_Feedback;
    JointState m_State = JointStateSimulating;
};

}  // namespace physicskit
