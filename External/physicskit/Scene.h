#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "External/physicskit/Descriptors.h"
#include "External/physicskit/Reports.h"
#include "External/physicskit/UserOutputStream.h"

class btDiscreteDynamicsWorld;
class btSoftRigidDynamicsWorld;
class btConvexShape;
class btTransform;
class btVector3;

namespace physicskit {

class SDK;
class Actor;
class Shape;
class Material;
class BulletWorld;
class ReportCollector;
class Joint;
struct JointDesc;
class Cloth;

enum SimulationStatus : std::uint32_t { RigidBodyFinished = 1u };

// A world of actors stepped by simulate(); reports wait for fetchResults().
class Scene {
public:
    Scene(SDK& sdk, const SceneDesc& desc);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    SDK& getPhysicsSDK() const { return m_Sdk; }
    std::uint32_t getFlags() const { return m_Flags; }

    void setGravity(const Vec3& gravity);
    Vec3 getGravity() const;
    // Method 1 (variable): simulate(dt) is one step of exactly dt. Method 0
    // (fixed): dt is cut into steps of maxTimestep, at most maxIter of them.
    void setTiming(float maxTimestep, std::uint32_t maxIter, std::uint32_t method);

    // Steps at once; dt 0 only runs collision detection and the reports.
    void simulate(float dt);
    bool flushStream() { return true; }
    // Delivers the reports of the last simulate to the installed report objects.
    bool fetchResults(std::uint32_t status, bool block = true);
    void flushCaches();

    void setActorGroupPairFlags(std::uint16_t group1, std::uint16_t group2, std::uint32_t flags);
    std::uint32_t getActorGroupPairFlags(std::uint16_t group1, std::uint16_t group2) const;
    void setGroupCollisionFlag(std::uint16_t group1, std::uint16_t group2, bool enable);
    bool getGroupCollisionFlag(std::uint16_t group1, std::uint16_t group2) const;
    // 1 ignores the pair, 0 makes it collide normally again.
    void setShapePairFlags(Shape& shape1, Shape& shape2, std::uint32_t flags);
    std::uint32_t getShapePairFlags(const Shape& shape1, const Shape& shape2) const;

    Material* createMaterial(const MaterialDesc& desc);
    void releaseMaterial(Material& material);
    Material* getMaterialFromIndex(std::uint16_t index) const;
    std::uint32_t getNbMaterials() const;

    Actor* createActor(const ActorDesc& desc);
    void releaseActor(Actor& actor);
    std::uint32_t getNbActors() const { return static_cast<std::uint32_t>(m_Actors.size()); }
    std::uint32_t getNbStaticShapes() const;
    std::uint32_t getNbDynamicShapes() const;
    std::uint32_t getNbJoints() const { return static_cast<std::uint32_t>(m_Joints.size()); }

    // Null with a report when the descriptor is refused. Releasing an actor
    // leaves its joints unbound (state 0) until they are released.
    Joint* createJoint(const JointDesc& desc);
    void releaseJoint(Joint& joint);

    // Null with a report when the descriptor is refused. Releasing an actor
    // first detaches every cloth from its shapes.
    Cloth* createCloth(const ClothDesc& desc);
    void releaseCloth(Cloth& cloth);
    std::uint32_t getNbCloths() const { return static_cast<std::uint32_t>(m_Cloths.size()); }
    std::vector<Cloth*> getCloths() const;

    void setUserTriggerReport(UserTriggerReport* report) { m_TriggerReport = report; }
    UserTriggerReport* getUserTriggerReport() const { return m_TriggerReport; }
    void setUserContactReport(UserContactReport* report) { m_ContactReport = report; }
    UserContactReport* getUserContactReport() const { return m_ContactReport; }
    void setUserNotify(UserNotify* notify) { m_Notify = notify; }
    UserNotify* getUserNotify() const { return m_Notify; }

    // Queries. Groups is a mask of shape groups; shapes with flag 0x40 are
    // never hit by rays. A zero direction or an empty mask finds nothing.
    Shape* raycastClosestShape(const Ray& ray, std::uint32_t shapeType, RaycastHit& hit, std::uint32_t groups = 0xffffffffu,
                               float maxDist = kUnlimited, std::uint32_t hintFlags = 0xffffffffu) const;
    bool raycastAnyShape(const Ray& ray, std::uint32_t shapeType, std::uint32_t groups = 0xffffffffu,
                         float maxDist = kUnlimited) const;
    std::uint32_t raycastAllShapes(const Ray& ray, UserRaycastReport& report, std::uint32_t shapeType,
                                   std::uint32_t groups = 0xffffffffu, float maxDist = kUnlimited,
                                   std::uint32_t hintFlags = 0xffffffffu) const;
    // Coarse: every shape whose bounds meet the sphere, each once, in batches.
    std::uint32_t overlapSphereShapes(const Sphere& sphere, std::uint32_t shapeType, std::uint32_t nbShapes, Shape** shapes,
                                      UserEntityReport<Shape*>* callback, std::uint32_t groups = 0xffffffffu) const;
    bool checkOverlapSphere(const Sphere& sphere, std::uint32_t shapeType = AllShapes, std::uint32_t groups = 0xffffffffu) const;
    bool checkOverlapCapsule(const Capsule& capsule, std::uint32_t shapeType = AllShapes, std::uint32_t groups = 0xffffffffu) const;
    // Flags 1 statics, 2 dynamics, 8 all hits (else the first only); returns the hit count.
    std::uint32_t linearCapsuleSweep(const Capsule& capsule, const Vec3& motion, std::uint32_t flags, void* userData,
                                     std::uint32_t nbHits, SweepQueryHit* hits, void* callback = nullptr,
                                     std::uint32_t groups = 0xffffffffu) const;

    // Kit internals.
    void reportError(ErrorCode code, const char* message, const char* file, int line) const;
    btDiscreteDynamicsWorld& world() const;
    btSoftRigidDynamicsWorld& softWorld() const;
    bool shapesMayCollide(const Shape& a, const Shape& b) const;
    void shapeReleased(Shape& shape);
    std::uint32_t nextObjectId() { return ++m_LastObjectId; }
    // Every hit of cast moved by motion, unsorted; exclude's shapes are skipped.
    void sweepConvex(const btConvexShape& cast, const btTransform& from, const btVector3& motion, std::uint32_t flags,
                     std::uint32_t groups, const Actor* exclude, std::vector<SweepQueryHit>& hits) const;
    // The closest solid shape along the ray that is not one of exclude's (wheels
    // look for the ground from inside their own body).
    Shape* raycastGround(const Ray& ray, float maxDist, const Actor& exclude, RaycastHit& hit) const;

private:
    void runStep(float dt);
    bool owns(const Actor& actor) const;

    SDK& m_Sdk;
    std::uint32_t m_Flags;
    float m_MaxTimestep;
    std::uint32_t m_MaxIter;
    std::uint32_t m_TimingMethod;
    std::unique_ptr<BulletWorld> m_World;
    std::unique_ptr<ReportCollector> m_Reports;
    std::vector<std::unique_ptr<Actor>> m_Actors;
    std::vector<std::unique_ptr<Material>> m_Materials;
    std::vector<std::unique_ptr<Joint>> m_Joints;
    std::vector<std::unique_ptr<Cloth>> m_Cloths;
    std::vector<std::pair<Joint*, float>> m_BrokenJoints;  // with the breaking force, until fetchResults  // by index; released slots are null
    std::uint32_t m_ActorGroupPairFlags[3][3] = {};
    std::uint32_t m_GroupCollision[32] = {};            // bit j of row i: groups i and j collide
    std::set<std::pair<std::uint32_t, std::uint32_t>> m_IgnoredShapePairs;
    UserTriggerReport* m_TriggerReport = nullptr;
    UserContactReport* m_ContactReport = nullptr;
    UserNotify* m_Notify = nullptr;
    std::uint32_t m_LastObjectId = 0;
};

}  // namespace physicskit
