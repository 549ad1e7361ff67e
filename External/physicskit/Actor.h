#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "External/physicskit/Descriptors.h"
#include "External/physicskit/Reports.h"

class btCompoundShape;
class btRigidBody;
class btCollisionShape;
class btTransform;

namespace physicskit {

class Scene;
class Shape;

enum ForceMode : std::uint32_t {
    ForceModeForce = 0,
    ForceModeImpulse = 1,
    ForceModeVelocityChange = 2,
    ForceModeSmoothImpulse = 3,
    ForceModeSmoothVelocityChange = 4,
    ForceModeAcceleration = 5,
};

// A static or dynamic collection of shapes. Dynamic actors integrate with
// semi-implicit Euler: the velocity takes the step's forces first, then the
// position moves by the new velocity. Mass properties change only through
// updateMassFromShapes and the mass setters, never by adding or removing shapes.
class Actor {
public:
    Actor(Scene& scene, const ActorDesc& desc);
    ~Actor();
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    Scene& getScene() const { return m_Scene; }
    std::uint32_t id() const { return m_Id; }
    void* userData = nullptr;

    // Shapes in creation order. A refused descriptor returns null with a report.
    Shape* createShape(const ShapeDesc& desc);
    void releaseShape(Shape& shape);
    const std::vector<std::unique_ptr<Shape>>& getShapes() const { return m_Shapes; }
    std::uint32_t getNbShapes() const { return static_cast<std::uint32_t>(m_Shapes.size()); }

    bool isDynamic() const { return m_Dynamic; }
    bool isSleeping() const;
    void wakeUp(float wakeCounterValue = 0.4f);
    void putToSleep();

    void setGlobalPose(const Mat34& pose);
    void setGlobalPosition(const Vec3& position);
    void setGlobalOrientation(const Mat33& orientation);
    void setGlobalOrientationQuat(const Quat& orientation);
    Mat34 getGlobalPose() const;
    Vec3 getGlobalPosition() const;
    Mat33 getGlobalOrientation() const;
    Quat getGlobalOrientationQuat() const;
    // Kinematic targets, reached at the end of the next step.
    void moveGlobalPose(const Mat34& pose);
    void moveGlobalPosition(const Vec3& position);
    void moveGlobalOrientation(const Mat33& orientation);
    void moveGlobalOrientationQuat(const Quat& orientation);

    void raiseBodyFlag(std::uint32_t flag) { setBodyFlags(m_BodyFlags | flag); }
    void clearBodyFlag(std::uint32_t flag) { setBodyFlags(m_BodyFlags & ~flag); }
    bool readBodyFlag(std::uint32_t flag) const { return (m_BodyFlags & flag) == flag; }
    void raiseActorFlag(std::uint32_t flag) { m_ActorFlags |= flag; }
    void clearActorFlag(std::uint32_t flag) { m_ActorFlags &= ~flag; }
    bool readActorFlag(std::uint32_t flag) const { return (m_ActorFlags & flag) == flag; }

    // Actor groups 0-2 pick the contact-report pair flags.
    void setGroup(std::uint16_t group);
    std::uint16_t getGroup() const { return m_Group; }

    void setMass(float mass);
    float getMass() const { return m_Mass; }
    void setMassSpaceInertiaTensor(const Vec3& inertia);
    Vec3 getMassSpaceInertiaTensor() const;
    void setCMassOffsetLocalPosition(const Vec3& position);
    void setCMassOffsetLocalOrientation(const Mat33& orientation);
    Vec3 getCMassLocalPosition() const;
    Mat33 getCMassLocalOrientation() const;
    Vec3 getCMassGlobalPosition() const;
    // Density 0 spreads totalMass by volume over the shapes that carry mass.
    bool updateMassFromShapes(float density, float totalMass);

    void setLinearDamping(float damping);
    float getLinearDamping() const;
    void setAngularDamping(float damping);
    float getAngularDamping() const;
    void setLinearVelocity(const Vec3& velocity);
    Vec3 getLinearVelocity() const;
    void setAngularVelocity(const Vec3& velocity);
    Vec3 getAngularVelocity() const;
    void setMaxAngularVelocity(float maxVelocity);
    float getMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    void setSleepLinearVelocity(float velocity);
    float getSleepLinearVelocity() const;
    void setSleepAngularVelocity(float velocity);
    float getSleepAngularVelocity() const;
    void setSolverIterationCount(std::uint32_t count);
    std::uint32_t getSolverIterationCount() const { return m_SolverIterations; }

    void addForce(const Vec3& force, ForceMode mode = ForceModeForce, bool wakeup = true);
    void addLocalForce(const Vec3& force, ForceMode mode = ForceModeForce, bool wakeup = true);
    void addTorque(const Vec3& torque, ForceMode mode = ForceModeForce, bool wakeup = true);
    void addLocalTorque(const Vec3& torque, ForceMode mode = ForceModeForce, bool wakeup = true);
    void addForceAtPos(const Vec3& force, const Vec3& position, ForceMode mode = ForceModeForce, bool wakeup = true);
    Vec3 getPointVelocity(const Vec3& worldPoint) const;
    Vec3 getLocalPointVelocity(const Vec3& localPoint) const;

    // Copies the body state into desc; false for a static actor.
    bool saveBodyToDesc(BodyDesc& desc) const;

    // Sweeps every shape of the actor along motion; returns the hit count.
    std::uint32_t linearSweep(const Vec3& motion, std::uint32_t flags, void* userData, std::uint32_t nbShapes,
                              SweepQueryHit* shapes, void* callback = nullptr);

    // Kit internals, used by the scene and the shapes.
    btRigidBody& body() const { return *m_Body; }
    void refreshChildPose(const Shape& shape, const Mat34& localPose);
    void collisionShapeReplaced(const Shape& shape, btCollisionShape& old);
    Shape* shapeById(std::uint32_t id) const;
    // continuous: the SDK has continuous detection switched on.
    void beforeStep(float dt, bool continuous);
    void afterStep();

private:
    void setBodyFlags(std::uint32_t flags);
    // The shape's place in the compound, relative to the body's mass frame.
    btTransform childTransform(const Shape& shape, const Mat34& localPose) const;
    void refreshBounds();
    bool anyShapeCarriesMass() const;
    void chooseCollisionRoot();
    // Contacts cached against an old outline must not survive it.
    void dropCachedPairs();
    void applyMass(float mass, const Vec3& inertia);
    void setMassLocalPose(const Mat34& pose);
    void setPoseOfFrame(const Mat34& actorPose);
    void applyContinuousDetection(bool continuous);
    void applyLinear(const Vec3& force, ForceMode mode, const Vec3* atPosition);
    void applyAngular(const Vec3& torque, ForceMode mode);
    void refuse(const char* message) const;

    Scene& m_Scene;
    std::uint32_t m_Id;
    bool m_Dynamic;
    std::unique_ptr<btCompoundShape> m_Compound;
    std::unique_ptr<btRigidBody> m_Body;
    std::vector<std::unique_ptr<Shape>> m_Shapes;
    Mat34 m_MassLocalPose;
    float m_Mass = 0;
    Vec3 m_Inertia;
    std::uint32_t m_BodyFlags = 0;
    std::uint32_t m_ActorFlags = 0;
    std::uint16_t m_Group = 0;
    float m_MaxAngularVelocity = 0;
    std::uint32_t m_SolverIterations = 4;
    float m_WakeCounter = 0.4f;
    Vec3 m_SmoothForce;             // smooth impulses waiting for the next step
    Vec3 m_SmoothTorque;
};

}  // namespace physicskit
