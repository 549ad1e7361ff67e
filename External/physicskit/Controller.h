#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "External/physicskit/KitMath.h"
#include "External/physicskit/Reports.h"

class btVector3;

namespace physicskit {

class Actor;
class Controller;
class ControllerManager;
class Scene;
class Shape;
class UserAllocator;

// Controller positions are kept in double precision, like large worlds need.
struct ExtendedVec3 {
    double x = 0, y = 0, z = 0;
};

// What a move touched: 1 something beside, 2 something above, 4 something below.
enum ControllerFlag : std::uint32_t {
    ControllerCollisionSides = 1u,
    ControllerCollisionUp = 2u,
    ControllerCollisionDown = 4u,
};

enum ControllerAction : std::uint32_t { ControllerActionNone = 0, ControllerActionPush = 1 };

struct ControllerShapeHit {
    Controller* controller = nullptr;
    Shape* shape = nullptr;
    ExtendedVec3 worldPos;
    Vec3 worldNormal;
    Vec3 dir;                       // the direction of the motion that touched it
    float length = 0;               // the length of that motion
};

struct ControllersHit {
    Controller* controller = nullptr;
    Controller* other = nullptr;
};

// Called during move() for every shape the controller touches.
class UserControllerHitReport {
public:
    virtual ~UserControllerHitReport() = default;
    virtual ControllerAction onShapeHit(const ControllerShapeHit& hit) = 0;
    virtual ControllerAction onControllerHit(const ControllersHit& hit) = 0;
};

// An upright capsule: its axis is world y, height is the length between the cap centres.
struct CapsuleControllerDesc {
    bool isValid() const;
    ExtendedVec3 position;          // the capsule's centre
    float slopeLimit = 0.707f;      // cosine of the steepest walkable slope; 0 walks any slope
    float skinWidth = 0.1f;         // the gap kept from every surface
    float stepOffset = 0.5f;        // the highest step climbed
    float radius = 0.0f;
    float height = 0.0f;
    UserControllerHitReport* callback = nullptr;
    void* userData = nullptr;
    std::uint32_t interactionMode = 0;  // kept for reading back; the kit never pushes by itself
    std::uint32_t upDirection = 1;      // y, the only up axis the kit has
};

// A walking capsule moved by collide-and-slide over the scene's capsule
// sweeps: up by the step offset, along the ground sliding on what it meets,
// then down again. It owns a kinematic actor with one capsule shape so that
// bodies collide with it.
class Controller {
public:
    Controller(ControllerManager& manager, Scene& scene, const CapsuleControllerDesc& desc);
    ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    // Moves by displacement against the shapes of activeGroups (a group mask),
    // filling collisionFlags; minDistance ends the sliding once the motion left is shorter.
    void move(const Vec3& displacement, std::uint32_t activeGroups, float minDistance, std::uint32_t& collisionFlags,
              float sharpness = 1.0f);
    const ExtendedVec3& getPosition() const { return m_Position; }
    bool setPosition(const ExtendedVec3& position);
    void setStepOffset(float offset);
    float getStepOffset() const { return m_StepOffset; }
    // Off: other objects pass through the controller.
    void setCollision(bool enabled);
    bool setRadius(float radius);
    bool setHeight(float height);
    float getRadius() const;
    float getHeight() const;
    float getSlopeLimit() const { return m_SlopeLimit; }
    Actor* getActor() const { return m_Actor; }
    // The kit keeps no cached contacts, so there is nothing to forget.
    void reportSceneChanged() {}

    void* userData = nullptr;

private:
    enum Phase { PhaseUp, PhaseSide, PhaseDown };
    // Moves position along motion, sliding on what it meets in the side phase;
    // the up and down phases stop at the first surface.
    void slide(btVector3& position, const btVector3& motion, Phase phase, std::uint32_t groups, float minDistance,
               std::uint32_t& flags, float& groundNormalY);
    // The nearest hit of the capsule moved by motion, ignoring triggers and its own actor.
    bool sweep(const btVector3& from, const btVector3& motion, std::uint32_t groups, SweepQueryHit& hit) const;
    // A shape the accepted walk touched, reported once the move is done.
    struct Touch {
        Shape* shape;
        Vec3 point;
        Vec3 normal;
        Vec3 motion;
    };
    void report(const Touch& touch);
    // One try of up, side and down phases from start, with or without the
    // step; fills flags and the touched shapes and returns where it ends.
    btVector3 walk(const btVector3& start, const Vec3& displacement, bool stepping, std::uint32_t groups, float minDistance,
                   std::uint32_t& flags, float& groundNormalY);
    void placeActor();

    ControllerManager& m_Manager;
    Scene& m_Scene;
    Actor* m_Actor = nullptr;
    ExtendedVec3 m_Position;
    float m_SlopeLimit;
    float m_SkinWidth;
    float m_StepOffset;
    UserControllerHitReport* m_Callback;
    mutable std::vector<SweepQueryHit> m_SweepHits;  // scratch of sweep(), kept for its capacity
    std::vector<Touch> m_Touched;
};

class ControllerManager {
public:
    explicit ControllerManager(UserAllocator* allocator) : m_Allocator(allocator) {}
    ~ControllerManager();
    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;

    // Null with a report when the descriptor or the actor is refused.
    Controller* createController(Scene* scene, const CapsuleControllerDesc& desc);
    void releaseController(Controller& controller);
    std::uint32_t getNbControllers() const { return static_cast<std::uint32_t>(m_Controllers.size()); }
    // Hands every controller's position to its actor as a kinematic target.
    void updateControllers();
    Controller* controllerOf(const Actor& actor) const;

private:
    UserAllocator* m_Allocator;
    std::vector<Controller*> m_Controllers;
};

ControllerManager* CreateControllerManager(UserAllocator* allocator);
void ReleaseControllerManager(ControllerManager& manager);

}  // namespace physicskit
