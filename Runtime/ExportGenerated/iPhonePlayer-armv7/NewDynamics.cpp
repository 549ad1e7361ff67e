/*
 * Connects the physics script classes to the engine: rigid bodies, constant forces, global
 * settings and queries, and texture coordinates for a ray hit. Rigidbody calls resolve the native
 * body through Receiver and forward to it, while settings go through GetSetting and SetSetting to
 * the one PhysicsManager. Directional casts share SingleHit or AllHits, which normalise the
 * direction, run the engine query passed in as a lambda, and convert what it found for the script.
 * Sphere and capsule overlap tests have no direction and call the engine straight away.
 * InstallNewDynamicsBindings registers a table for each managed class.
 */
#include <cstdint>
#include <vector>

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsQueries.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/PhysicsScriptingRecords.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Mono/MonoManager.h"

// The internal calls of MirunEngine.Rigidbody, ConstantForce, Physics and
// RaycastHit. Queries take a unit direction: one too short to normalise makes
// no query at all.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace NewDynamicsBindings
{
using ReceiverBindingHelpers::Receiver;

// A length has to be above this, not equal to it, before UnitDirection will divide by it.
constexpr float kShortestDirection = 0.00001f;

// False when the direction is not longer than the shortest one (NaN included).
bool UnitDirection(const Vector3f& direction, Vector3f& outUnit)
{
    const float length = Magnitude(direction);
    // Written as a negated "greater than" because a comparison with NaN is false: NaN is refused
    // here, while "length <= kShortestDirection" would let it through. On refusal outUnit is not
    // written, so callers must not read it. A direction of (0, 3, 4) has length 5 and becomes (0,
    // 0.6, 0.8).
    if (!(length > kShortestDirection))
        return false;
    outUnit = direction / length;
    return true;
}

// A refused direction gives scripts an array of length zero, so they can loop over the result
// without a null test.
MonoArray* EmptyHitArray()
{
    return CreateScriptingRaycastHitArray({});
}

// The single-hit form shared by every query: the collider word is cleared
// first, so a miss or a refused direction leaves it null.
template <class Query>
MonoBoolean SingleHit(const Vector3f& direction, RaycastHit* scriptHit, Query query)
{
    ClearScriptingRaycastHitCollider(*scriptHit);
    Vector3f unit;
    if (!UnitDirection(direction, unit))
        return false;
    // The engine fills a local record, and the script's one is written only after a hit. After a
    // miss the script's record therefore has its collider cleared, and this function leaves its
    // other fields as they were.
    RaycastHit hit;
    if (!query(unit, hit))
        return false;
    StoreScriptingRaycastHit(hit, *scriptHit);
    return true;
}

// The multi-hit counterpart of SingleHit. The query returns a reference to a vector it does not
// hand over, so that vector has to outlive the lambda; the hits are converted into a managed array
// before this function returns.
template <class Query>
MonoArray* AllHits(const Vector3f& direction, Query query)
{
    Vector3f unit;
    if (!UnitDirection(direction, unit))
        return EmptyHitArray();
    const std::vector<RaycastHit>& hits = query(unit);
    return CreateScriptingRaycastHitArray(hits);
}

// Rigidbody

void SetDensity(MonoObject* self, float density)
{
    Receiver<Rigidbody>(self).SetDensity(density);
}

// Shared by the four calls that take one vector and a mode: force and torque, each in a plain and
// a relative form. The member function is a template argument, which gives every one its own
// address to register. The mode is passed on as the script's number, with no check here.
template <void (Rigidbody::*Apply)(const Vector3f&, int)>
void AddVector(MonoObject* self, const Vector3f* vector, int mode)
{
    (Receiver<Rigidbody>(self).*Apply)(*vector, mode);
}

void AddForceAtPosition(MonoObject* self, const Vector3f* force, const Vector3f* position, int mode)
{
    Receiver<Rigidbody>(self).AddForceAtPosition(*force, *position, mode);
}

void AddExplosionForce(MonoObject* self, float force, const Vector3f* position, float radius, float upwardsModifier,
                       int mode)
{
    Receiver<Rigidbody>(self).AddExplosionForce(force, *position, radius, upwardsModifier, mode);
}

Vector3f ClosestPointOnBounds(MonoObject* self, const Vector3f* position)
{
    // The engine method also reports a squared distance through this parameter. The script call
    // has no place for it, so the value is dropped.
    float sqrDistance = 0.0f;
    return Receiver<Rigidbody>(self).ClosestPointOnBounds(*position, sqrDistance);
}

// Covers both point-velocity calls, which differ only in the member function. The pointer type is
// const, so a method that changes the body cannot be used here.
template <Vector3f (Rigidbody::*Velocity)(const Vector3f&) const>
Vector3f PointVelocity(MonoObject* self, const Vector3f* point)
{
    return (Receiver<Rigidbody>(self).*Velocity)(*point);
}

void MovePosition(MonoObject* self, const Vector3f* position)
{
    Receiver<Rigidbody>(self).MovePosition(*position);
}

void MoveRotation(MonoObject* self, const Quaternionf* rotation)
{
    Receiver<Rigidbody>(self).MoveRotation(*rotation);
}

void Sleep(MonoObject* self)
{
    Receiver<Rigidbody>(self).Sleep();
}

MonoBoolean IsSleeping(MonoObject* self)
{
    return Receiver<Rigidbody>(self).IsSleeping();
}

void WakeUp(MonoObject* self)
{
    Receiver<Rigidbody>(self).WakeUp();
}

MonoBoolean SweepTest(MonoObject* self, const Vector3f* direction, RaycastHit* scriptHit, float distance)
{
    // The body is looked up inside the lambda, so it is not touched when the direction is refused.
    // The lambda runs before this function returns, which keeps the captured values valid.
    return SingleHit(*direction, scriptHit, [self, distance](const Vector3f& unit, RaycastHit& hit) {
        // The leading :: names the engine's query rather than the binding of the same name that
        // encloses this line.
        return ::SweepTest(Receiver<Rigidbody>(self), unit, hit, distance);
    });
}

MonoArray* SweepTestAll(MonoObject* self, const Vector3f* direction, float distance)
{
    // The return type is spelled out because a lambda would otherwise deduce a plain vector and
    // copy all the hits.
    return AllHits(*direction, [self, distance](const Vector3f& unit) -> const std::vector<RaycastHit>& {
        return ::SweepTestAll(Receiver<Rigidbody>(self), unit, distance);
    });
}

#define RIGIDBODY_VALUE(name, Getter, Setter) RECEIVER_VALUE_PROPERTY(Rigidbody, Rigidbody, name, Getter, Setter)
#define RIGIDBODY_RECORD(name, Getter, Setter) RECEIVER_RECORD_PROPERTY(Rigidbody, Rigidbody, name, Getter, Setter)
// Unlike PHYSICS_CALL, this adds the INTERNAL_CALL_ prefix itself: RIGIDBODY_CALL(Sleep, &Sleep)
// registers "MirunEngine.Rigidbody::INTERNAL_CALL_Sleep". Writing the prefix in a row as well
// would double it.
#define RIGIDBODY_CALL(name, function) RegisterBinding<"MirunEngine.Rigidbody::INTERNAL_CALL_" #name, function>

// Vectors and rotations use the RECORD rows, single numbers and flags the VALUE rows.
// worldCenterOfMass has a getter only, so it uses the shared macro directly.
constexpr InternalCallRegistration kRigidbodyRegistrations[] = {
    RIGIDBODY_RECORD(velocity, GetVelocity, SetVelocity),
    RIGIDBODY_RECORD(angularVelocity, GetAngularVelocity, SetAngularVelocity),
    RIGIDBODY_VALUE(drag, GetDrag, SetDrag),
    RIGIDBODY_VALUE(angularDrag, GetAngularDrag, SetAngularDrag),
    RIGIDBODY_VALUE(mass, GetMass, SetMass),
    RIGIDBODY_VALUE(useGravity, GetUseGravity, SetUseGravity),
    RIGIDBODY_VALUE(isKinematic, IsKinematic, SetIsKinematic),
    RIGIDBODY_VALUE(freezeRotation, GetFreezeRotation, SetFreezeRotation),
    RIGIDBODY_VALUE(constraints, GetConstraints, SetConstraints),
    // The stored settings, not what the kit was last given.
    RIGIDBODY_VALUE(collisionDetectionMode, GetCollisionDetectionMode, SetCollisionDetectionMode),
    RIGIDBODY_RECORD(centerOfMass, GetCenterOfMass, SetCenterOfMass),
    RECEIVER_RECORD_GETTER(Rigidbody, Rigidbody, worldCenterOfMass, GetWorldCenterOfMass),
    RIGIDBODY_RECORD(inertiaTensorRotation, GetInertiaTensorRotation, SetInertiaTensorRotation),
    RIGIDBODY_RECORD(inertiaTensor, GetInertiaTensor, SetInertiaTensor),
    RIGIDBODY_VALUE(detectCollisions, GetDetectCollisions, SetDetectCollisions),
    RIGIDBODY_VALUE(useConeFriction, GetUseConeFriction, SetUseConeFriction),
    RIGIDBODY_RECORD(position, GetPosition, SetPosition),
    RIGIDBODY_RECORD(rotation, GetRotation, SetRotation),
    RIGIDBODY_VALUE(interpolation, GetInterpolation, SetInterpolation),
    RIGIDBODY_VALUE(solverIterationCount, GetSolverIterationCount, SetSolverIterationCount),
    RIGIDBODY_VALUE(sleepVelocity, GetSleepVelocity, SetSleepVelocity),
    RIGIDBODY_VALUE(sleepAngularVelocity, GetSleepAngularVelocity, SetSleepAngularVelocity),
    RIGIDBODY_VALUE(maxAngularVelocity, GetMaxAngularVelocity, SetMaxAngularVelocity),
    RIGIDBODY_CALL(SetDensity, &SetDensity),
    RIGIDBODY_CALL(AddForce, &AddVector<&Rigidbody::AddForce>),
    RIGIDBODY_CALL(AddRelativeForce, &AddVector<&Rigidbody::AddRelativeForce>),
    RIGIDBODY_CALL(AddTorque, &AddVector<&Rigidbody::AddTorque>),
    RIGIDBODY_CALL(AddRelativeTorque, &AddVector<&Rigidbody::AddRelativeTorque>),
    RIGIDBODY_CALL(AddForceAtPosition, &AddForceAtPosition),
    RIGIDBODY_CALL(AddExplosionForce, &AddExplosionForce),
    RIGIDBODY_CALL(ClosestPointOnBounds, &ClosestPointOnBounds),
    RIGIDBODY_CALL(GetRelativePointVelocity, &PointVelocity<&Rigidbody::GetRelativePointVelocity>),
    RIGIDBODY_CALL(GetPointVelocity, &PointVelocity<&Rigidbody::GetPointVelocity>),
    RIGIDBODY_CALL(MovePosition, &MovePosition),
    RIGIDBODY_CALL(MoveRotation, &MoveRotation),
    RIGIDBODY_CALL(Sleep, &Sleep),
    RIGIDBODY_CALL(IsSleeping, &IsSleeping),
    RIGIDBODY_CALL(WakeUp, &WakeUp),
    RIGIDBODY_CALL(SweepTest, &SweepTest),
    RIGIDBODY_CALL(SweepTestAll, &SweepTestAll),
};

// ConstantForce: the stored vectors only; the component applies them each fixed step.

#define CONSTANT_FORCE_RECORD(name, Getter, Setter)                                                              \
    RECEIVER_RECORD_PROPERTY(ConstantForce, ConstantForce, name, Getter, Setter)

constexpr InternalCallRegistration kConstantForceRegistrations[] = {
    CONSTANT_FORCE_RECORD(force, GetForce, SetForce),
    CONSTANT_FORCE_RECORD(relativeForce, GetRelativeForce, SetRelativeForce),
    CONSTANT_FORCE_RECORD(torque, GetTorque, SetTorque),
    CONSTANT_FORCE_RECORD(relativeTorque, GetRelativeTorque, SetRelativeTorque),
};

// Physics: the manager's settings, unchecked here (the manager clamps what it
// must); without a manager reads give zero and writes do nothing.

template <auto Getter>
using SettingType = typename ReceiverBindingHelpers::MemberTraits<decltype(Getter)>::ResultType;

// The member function is a template argument, and the return type is taken from its signature, so
// a new setting needs only a table row. The manager is fetched on every call and not kept, so the
// missing-manager case is tested each time.
template <auto Getter>
SettingType<Getter> GetSetting()
{
    PhysicsManager* manager = GetPhysicsManager();
    return manager != nullptr ? (manager->*Getter)() : SettingType<Getter>{};
}

// The parameter type comes from the setter's own signature, so the value reaches the manager in
// the type it expects.
template <auto Setter>
void SetSetting(typename ReceiverBindingHelpers::MemberTraits<decltype(Setter)>::ArgumentType value)
{
    if (PhysicsManager* manager = GetPhysicsManager())
        (manager->*Setter)(value);
}

// The vector is written through a pointer, unlike the number settings, which are returned; that is
// why gravity has its own pair of functions instead of a PHYSICS_SETTING row.
void GetGravity(Vector3f* out)
{
    *out = GetSetting<&PhysicsManager::GetGravity>();
}

void SetGravity(const Vector3f* gravity)
{
    SetSetting<&PhysicsManager::SetGravity>(*gravity);
}

// Kept for old scripts; the kit has no penalty force.
float GetPenetrationPenaltyForce()
{
    return 0.0f;
}

// The value is dropped, so a script that writes 5 still reads 0 back.
void SetPenetrationPenaltyForce(float)
{
}

MonoBoolean PhysicsRaycast(const Vector3f* origin, const Vector3f* direction, RaycastHit* scriptHit, float distance,
                           int layerMask)
{
    // Only the pointer to the origin is captured, not the vector; it is read when SingleHit runs
    // the query, which happens before this call ends.
    return SingleHit(*direction, scriptHit, [origin, distance, layerMask](const Vector3f& unit, RaycastHit& hit) {
        return Raycast(Ray(*origin, unit), distance, hit, layerMask);
    });
}

MonoBoolean PhysicsRaycastTest(const Vector3f* origin, const Vector3f* direction, float distance, int layerMask)
{
    Vector3f unit;
    // The order matters: && runs the ray test only after UnitDirection has filled unit. No hit
    // record is involved, so a refused direction is simply false.
    return UnitDirection(*direction, unit) && RaycastTest(Ray(*origin, unit), distance, layerMask);
}

MonoArray* PhysicsRaycastAll(const Vector3f* origin, const Vector3f* direction, float distance, int layerMask)
{
    // As in SweepTestAll, the written return type keeps the hits from being copied on their way to
    // AllHits.
    return AllHits(*direction, [origin, distance, layerMask](const Vector3f& unit) -> const std::vector<RaycastHit>& {
        return RaycastAll(Ray(*origin, unit), distance, layerMask);
    });
}

MonoBoolean PhysicsCapsuleCast(const Vector3f* point1, const Vector3f* point2, float radius, const Vector3f* direction,
                               RaycastHit* scriptHit, float distance, int layerMask)
{
    // The two points and the radius describe the capsule and are passed on as given; only the
    // direction is normalised, so the distance is measured along a unit vector.
    return SingleHit(*direction, scriptHit, [=](const Vector3f& unit, RaycastHit& hit) {
        return CapsuleCast(*point1, *point2, radius, unit, hit, distance, layerMask);
    });
}

MonoArray* PhysicsCapsuleCastAll(const Vector3f* point1, const Vector3f* point2, float radius,
                                 const Vector3f* direction, float distance, int layerMask)
{
    return AllHits(*direction, [=](const Vector3f& unit) -> const std::vector<RaycastHit>& {
        return CapsuleCastAll(*point1, *point2, radius, unit, distance, layerMask);
    });
}

MonoArray* PhysicsOverlapSphere(const Vector3f* centre, float radius, int layerMask)
{
    const std::vector<Collider*>& colliders = OverlapSphere(*centre, radius, layerMask);
    // A vector of Collider pointers does not convert to a vector of Object pointers, so the
    // pointers are copied one by one, each converted to the base class. The objects themselves are
    // not copied.
    const std::vector<Object*> objects(colliders.begin(), colliders.end());
    // The managed array is typed by the Collider class, so its elements can be any kind of
    // collider the query returned.
    return NewArrayOfWrappers(ClassForClassID(Collider::kClassID), objects);
}

MonoBoolean PhysicsCheckSphere(const Vector3f* centre, float radius, int layerMask)
{
    return CheckSphere(*centre, radius, layerMask);
}

MonoBoolean PhysicsCheckCapsule(const Vector3f* start, const Vector3f* end, float radius, int layerMask)
{
    return CheckCapsule(*start, *end, radius, layerMask);
}

void PhysicsIgnoreCollision(MonoObject* collider1, MonoObject* collider2, MonoBoolean ignore)
{
    // Both colliders are resolved before the engine is told anything, in two statements so that
    // collider1 comes first; as arguments of one call their order would be unspecified.
    Collider& first = Receiver<Collider>(collider1);
    Collider& second = Receiver<Collider>(collider2);
    IgnoreCollision(first, second, ignore != 0);
}

// The manager checks the layer numbers and logs those out of range.
void IgnoreLayerCollision(int layer1, int layer2, MonoBoolean ignore)
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->IgnoreLayerCollision(layer1, layer2, ignore != 0);
}

MonoBoolean GetIgnoreLayerCollision(int layer1, int layer2)
{
    PhysicsManager* manager = GetPhysicsManager();
    // Without a manager the answer is false, meaning that the two layers are not set to ignore
    // each other.
    return manager != nullptr && manager->GetIgnoreLayerCollision(layer1, layer2);
}

// One row expands to two table entries, a getter and a setter: bounceThreshold gives
// "MirunEngine.Physics::get_bounceThreshold" and "MirunEngine.Physics::set_bounceThreshold". The
// comma between them is part of the macro, and the one after the row ends the second entry.
#define PHYSICS_SETTING(name, Getter, Setter)                                                                    \
    RegisterBinding<"MirunEngine.Physics::get_" #name, &GetSetting<&PhysicsManager::Getter>>,                     \
        RegisterBinding<"MirunEngine.Physics::set_" #name, &SetSetting<&PhysicsManager::Setter>>
#define PHYSICS_CALL(name, function) RegisterBinding<"MirunEngine.Physics::" #name, function>

// The names mix plain and INTERNAL_ forms and are written out in full for the PHYSICS_CALL rows.
// They have to match the managed declarations letter for letter, because the runtime finds an
// internal call by its name.
constexpr InternalCallRegistration kPhysicsRegistrations[] = {
    PHYSICS_CALL(INTERNAL_get_gravity, &GetGravity),
    PHYSICS_CALL(INTERNAL_set_gravity, &SetGravity),
    PHYSICS_SETTING(minPenetrationForPenalty, GetMinPenetrationForPenalty, SetMinPenetrationForPenalty),
    PHYSICS_SETTING(bounceThreshold, GetBounceThreshold, SetBounceThreshold),
    PHYSICS_SETTING(sleepVelocity, GetSleepVelocity, SetSleepVelocity),
    PHYSICS_SETTING(sleepAngularVelocity, GetSleepAngularVelocity, SetSleepAngularVelocity),
    PHYSICS_SETTING(maxAngularVelocity, GetMaxAngularVelocity, SetMaxAngularVelocity),
    PHYSICS_SETTING(solverIterationCount, GetSolverIterationCount, SetSolverIterationCount),
    PHYSICS_CALL(get_penetrationPenaltyForce, &GetPenetrationPenaltyForce),
    PHYSICS_CALL(set_penetrationPenaltyForce, &SetPenetrationPenaltyForce),
    PHYSICS_CALL(INTERNAL_CALL_Internal_Raycast, &PhysicsRaycast),
    PHYSICS_CALL(INTERNAL_CALL_Internal_RaycastTest, &PhysicsRaycastTest),
    PHYSICS_CALL(INTERNAL_CALL_RaycastAll, &PhysicsRaycastAll),
    PHYSICS_CALL(INTERNAL_CALL_Internal_CapsuleCast, &PhysicsCapsuleCast),
    PHYSICS_CALL(INTERNAL_CALL_CapsuleCastAll, &PhysicsCapsuleCastAll),
    PHYSICS_CALL(INTERNAL_CALL_OverlapSphere, &PhysicsOverlapSphere),
    PHYSICS_CALL(INTERNAL_CALL_CheckSphere, &PhysicsCheckSphere),
    PHYSICS_CALL(INTERNAL_CALL_CheckCapsule, &PhysicsCheckCapsule),
    PHYSICS_CALL(IgnoreCollision, &PhysicsIgnoreCollision),
    PHYSICS_CALL(IgnoreLayerCollision, &IgnoreLayerCollision),
    PHYSICS_CALL(GetIgnoreLayerCollision, &GetIgnoreLayerCollision),
};

// RaycastHit: the collider is taken as it converts; neither a mesh nor a
// terrain collider (null included) gives (0, 0).
void CalculateRaycastTexCoord(Vector2f* out, MonoObject* collider, const Vector2f* barycentric, const Vector3f* point,
                              int face, int set)
{
    *out = ::CalculateRaycastTexCoord(ManagedToNative<Collider>(collider), *barycentric, *point,
                                      static_cast<std::uint32_t>(face), set);
}

// A table with a single row, kept as an array so that it is registered the same way as the others.
constexpr InternalCallRegistration kRaycastHitRegistrations[] = {
    RegisterBinding<"MirunEngine.RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord", &CalculateRaycastTexCoord>,
};
} // namespace NewDynamicsBindings

// The tables are constexpr at namespace scope, so they last as long as the program and may be
// referred to after this function returns.
void InstallNewDynamicsBindings()
{
    SetInternalCallRegistrations("MirunEngine.Rigidbody", NewDynamicsBindings::kRigidbodyRegistrations);
    SetInternalCallRegistrations("MirunEngine.ConstantForce", NewDynamicsBindings::kConstantForceRegistrations);
    SetInternalCallRegistrations("MirunEngine.Physics", NewDynamicsBindings::kPhysicsRegistrations);
    SetInternalCallRegistrations("MirunEngine.RaycastHit", NewDynamicsBindings::kRaycastHitRegistrations);
}
