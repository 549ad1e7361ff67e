#pragma once

#include <cstdint>
#include <vector>

#include "External/physicskit/KitMath.h"

namespace physicskit {

class Actor;
class Shape;
class Joint;

enum TriggerStatus : std::uint32_t { TriggerOnEnter = 1u, TriggerOnLeave = 2u, TriggerOnStay = 4u };

// Contact-report events, also the actor-group pair flags that ask for them.
enum ContactPairFlag : std::uint32_t {
    NotifyOnStartTouch = 2u,
    NotifyOnEndTouch = 4u,
    NotifyOnTouch = 8u,
};

// Shape-pair flags in a contact stream: the shape was released during the step.
enum ContactShapePairFlag : std::uint32_t { ShapePairFirstReleased = 8u, ShapePairSecondReleased = 16u };

struct ContactPoint {
    Vec3 position;
    float separation = 0;
};

// Points sharing one contact normal, pointing from the second shape to the first.
struct ContactPatch {
    Vec3 normal;
    std::vector<ContactPoint> points;
};

struct ContactShapePair {
    Shape* shapes[2] = {nullptr, nullptr};  // null where the pair flags say "released"
    std::uint32_t flags = 0;
    std::vector<ContactPatch> patches;
};

// One touching actor pair of a step. Forces are the step's impulses divided
// by its length. The actors are null once released.
struct ContactPair {
    Actor* actors[2] = {nullptr, nullptr};
    Vec3 sumNormalForce;
    Vec3 sumFrictionForce;
    std::vector<ContactShapePair> stream;
};

// Report objects the caller installs on a scene. The kit calls them only from
// inside Scene::fetchResults, on the caller's thread.
class UserTriggerReport {
public:
    virtual ~UserTriggerReport() = default;
    virtual void onTrigger(Shape& triggerShape, Shape& otherShape, TriggerStatus status) = 0;
};

class UserContactReport {
public:
    virtual ~UserContactReport() = default;
    virtual void onContactNotify(ContactPair& pair, std::uint32_t events) = 0;
};

// Joint breaks come with the joints; wake and sleep are never reported.
class UserNotify {
public:
    virtual ~UserNotify() = default;
    // Returning true lets the kit release the joint itself.
    virtual bool onJointBreak(float breakingImpulse, Joint& brokenJoint) = 0;
    virtual void onWake(Actor** actors, std::uint32_t count) = 0;
    virtual void onSleep(Actor** actors, std::uint32_t count) = 0;
};

struct RaycastHit {
    Shape* shape = nullptr;
    Vec3 worldImpact;
    Vec3 worldNormal;
    std::uint32_t faceID = 0;       // triangle index on mesh shapes, else 0
    float distance = 0;
    float u = 0, v = 0;             // impact = (1 - u - v) p0 + u p1 + v p2 on mesh shapes
};

class UserRaycastReport {
public:
    virtual ~UserRaycastReport() = default;
    // Return false to stop the query.
    virtual bool onHit(const RaycastHit& hit) = 0;
};

// Batches of entities found by an overlap enumeration.
template <class T>
class UserEntityReport {
public:
    virtual ~UserEntityReport() = default;
    // Return false to stop the enumeration.
    virtual bool onEvent(std::uint32_t count, T* entities) = 0;
};

struct SweepQueryHit {
    float t = 0;                    // fraction of the motion
    Shape* hitShape = nullptr;
    Shape* sweepShape = nullptr;    // the moved shape (actor sweeps), else null
    Vec3 point;
    Vec3 normal;
    std::uint32_t faceID = 0;
    void* userData = nullptr;
};

enum ShapesType : std::uint32_t { StaticShapes = 1u, DynamicShapes = 2u, AllShapes = 3u };
enum SweepFlag : std::uint32_t { SweepStatics = 1u, SweepDynamics = 2u, SweepAllHits = 8u };

struct Ray {
    Vec3 orig;
    Vec3 dir;                       // normalised by the kit; zero length finds nothing
};

struct Sphere {
    Vec3 center;
    float radius = 0;
};

struct Segment {
    Vec3 p0, p1;
};

struct Capsule {
    Segment segment;
    float radius = 0;
};

}  // namespace physicskit
