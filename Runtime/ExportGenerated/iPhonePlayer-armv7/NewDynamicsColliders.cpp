/*
 * Connects the script-side collider, character controller and physic material classes to their
 * native objects. A script call arrives with the managed object as self, Receiver turns that into
 * the native component, and the answer goes back as a wrapper, a plain value or a record written
 * through a pointer. Plain properties get their table rows from the RECEIVER_ macros, which name a
 * native getter and setter; the functions written out here are the calls that must convert
 * references, flags or hits. The tables are constants and take effect only when
 * InstallNewDynamicsColliderBindings hands them over, one for each managed class.
 */
#include <string>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/PhysicsScriptingRecords.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Mono/ManagedReferenceStores.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

// The internal calls of MirunEngine.Collider and its kinds, the character
// controller and PhysicMaterial. Engine objects that a collider stores as
// references (materials, meshes) are passed by their instance IDs.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace NewDynamicsColliderBindings
{
using ReceiverBindingHelpers::InstanceIDOfManaged;
using ReceiverBindingHelpers::Receiver;

// ColliderRaycast reads the script's ray in place through a const Ray*, so both sides must agree
// on the layout: two vectors of three floats, 2 * 3 * 4 = 24 bytes. Only the size is checked; the
// order, origin first, has to be kept by hand.
static_assert(sizeof(Ray) == 24, "MirunEngine.Ray is an origin and a direction");

// Collider

MonoObject* GetAttachedRigidbody(MonoObject* self)
{
    return WrapNativeObject(Receiver<Collider>(self).GetAttachedRigidbody());
}

// Hands out the stored material itself and makes no instance, so a change made through the result
// shows on each collider that shares it. The native GetMaterial is this plain read; the copying
// belongs to the binding GetMaterial below.
MonoObject* GetSharedMaterial(MonoObject* self)
{
    return WrapNativeObject(Receiver<Collider>(self).GetMaterial());
}

// set_material and set_sharedMaterial alike.
void SetMaterial(MonoObject* self, MonoObject* material)
{
    // The reference is built from the instance ID alone, so no PhysicMaterial pointer is needed
    // here. Assigning makes no instance either; that waits for the next read through GetMaterial.
    PPtr<PhysicMaterial> stored;
    stored.SetInstanceID(InstanceIDOfManaged(material));
    Receiver<Collider>(self).SetMaterial(stored);
}

// The collider's own instance of its material, made and assigned on first
// use; the shared material itself stays as it is.
MonoObject* GetMaterial(MonoObject* self)
{
    // The collider goes along with the material, since the question is whether this very collider
    // owns it. A null material is not tested for here and is left to InstantiateForCollider.
    Collider& collider = Receiver<Collider>(self);
    PhysicMaterial* shared = collider.GetMaterial();
    PhysicMaterial* instance = PhysicMaterial::InstantiateForCollider(shared, &collider);
    // The same pointer back means the collider already holds the right material and nothing is
    // assigned. A different pointer is a new instance, which must be stored: otherwise the next
    // read would start from the shared material again and make yet another.
    if (instance != shared)
        Receiver<Collider>(self).SetMaterial(PPtr<PhysicMaterial>(instance));
    return WrapNativeObject(instance);
}

Vector3f ClosestPointOnBounds(MonoObject* self, const Vector3f* position)
{
    // The native call also reports a squared distance and needs somewhere to put it. The script's
    // method returns only the point, so the number is dropped.
    float sqrDistance = 0.0f;
    return Receiver<Collider>(self).ClosestPointOnBounds(*position, sqrDistance);
}

// Against this collider's shape alone, the direction as given; the hit names
// the receiver by the very reference the script passed.
MonoBoolean ColliderRaycast(MonoObject* self, const Ray* ray, RaycastHit* scriptHit, float distance)
{
    // Cleared before the cast because a miss returns early: the script's record then can't keep a
    // collider from an earlier hit.
    ClearScriptingRaycastHitCollider(*scriptHit);
    // The cast fills a native record of its own, and the script's record receives the values only
    // once there is a hit.
    RaycastHit hit;
    if (!Receiver<Collider>(self).Raycast(ray->GetOrigin(), ray->GetDirection(), distance, hit))
        return false;
    // Nulled so that the record store has no native collider to turn into a reference; the slot
    // gets self instead.
    hit.collider = nullptr;
    StoreScriptingRaycastHit(hit, *scriptHit);
    // Has to follow the record store, which could otherwise overwrite the slot. Using self keeps
    // reference equality with the object the script called on.
    StoreManagedReference(&scriptHit->collider, self);
    return true;
}

// Each name must match the managed declaration to the letter, including its get_, set_ or
// INTERNAL_CALL_ prefix. The two material properties share one setter but need separate getters,
// as only get_material may create an instance. The bounds and the attached rigidbody have no
// setter row, so scripts can only read them.
constexpr InternalCallRegistration kColliderRegistrations[] = {
    RECEIVER_VALUE_PROPERTY(Collider, Collider, enabled, GetEnabled, SetEnabled),
    RegisterBinding<"MirunEngine.Collider::get_attachedRigidbody", &GetAttachedRigidbody>,
    RECEIVER_VALUE_PROPERTY(Collider, Collider, isTrigger, GetIsTrigger, SetIsTrigger),
    RegisterBinding<"MirunEngine.Collider::get_material", &GetMaterial>,
    RegisterBinding<"MirunEngine.Collider::set_material", &SetMaterial>,
    RegisterBinding<"MirunEngine.Collider::get_sharedMaterial", &GetSharedMaterial>,
    RegisterBinding<"MirunEngine.Collider::set_sharedMaterial", &SetMaterial>,
    RECEIVER_RECORD_GETTER(Collider, Collider, bounds, GetBounds),
    RegisterBinding<"MirunEngine.Collider::INTERNAL_CALL_ClosestPointOnBounds", &ClosestPointOnBounds>,
    RegisterBinding<"MirunEngine.Collider::INTERNAL_CALL_Internal_Raycast", &ColliderRaycast>,
};

constexpr InternalCallRegistration kBoxColliderRegistrations[] = {
    RECEIVER_RECORD_PROPERTY(BoxCollider, BoxCollider, center, GetCenter, SetCenter),
    RECEIVER_RECORD_PROPERTY(BoxCollider, BoxCollider, size, GetSize, SetSize),
};

// The kind of row follows the type: the vector center crosses as a record, the single number
// radius as a value. A new property has to pick its macro the same way.
constexpr InternalCallRegistration kSphereColliderRegistrations[] = {
    RECEIVER_RECORD_PROPERTY(SphereCollider, SphereCollider, center, GetCenter, SetCenter),
    RECEIVER_VALUE_PROPERTY(SphereCollider, SphereCollider, radius, GetRadius, SetRadius),
};

// The direction crosses as a plain value like radius and height, and no range is checked at this
// level.
constexpr InternalCallRegistration kCapsuleColliderRegistrations[] = {
    RECEIVER_RECORD_PROPERTY(CapsuleCollider, CapsuleCollider, center, GetCenter, SetCenter),
    RECEIVER_VALUE_PROPERTY(CapsuleCollider, CapsuleCollider, radius, GetRadius, SetRadius),
    RECEIVER_VALUE_PROPERTY(CapsuleCollider, CapsuleCollider, height, GetHeight, SetHeight),
    RECEIVER_VALUE_PROPERTY(CapsuleCollider, CapsuleCollider, direction, GetDirection, SetDirection),
};

// The native side hands back the mesh as an instance ID, not a pointer, hence WrapInstanceID where
// the material getters use WrapNativeObject.
MonoObject* GetSharedMesh(MonoObject* self)
{
    return WrapInstanceID(Receiver<MeshCollider>(self).GetSharedMesh());
}

void SetSharedMesh(MonoObject* self, MonoObject* mesh)
{
    // The setter accepts the bare ID, so no PPtr is built as it is in SetMaterial.
    Receiver<MeshCollider>(self).SetSharedMesh(InstanceIDOfManaged(mesh));
}

constexpr InternalCallRegistration kMeshColliderRegistrations[] = {
    RegisterBinding<"MirunEngine.MeshCollider::get_sharedMesh", &GetSharedMesh>,
    RegisterBinding<"MirunEngine.MeshCollider::set_sharedMesh", &SetSharedMesh>,
    RECEIVER_VALUE_PROPERTY(MeshCollider, MeshCollider, convex, GetConvex, SetConvex),
    RECEIVER_VALUE_PROPERTY(MeshCollider, MeshCollider, smoothSphereCollisions, GetSmoothSphereCollisions,
                           SetSmoothSphereCollisions),
};

constexpr InternalCallRegistration kRaycastColliderRegistrations[] = {
    RECEIVER_RECORD_PROPERTY(RaycastCollider, RaycastCollider, center, GetCenter, SetCenter),
    RECEIVER_VALUE_PROPERTY(RaycastCollider, RaycastCollider, length, GetLength, SetLength),
};

// CharacterController

int Move(MonoObject* self, const Vector3f* motion)
{
    // The motion is passed as given, with no time step applied here. The cast turns the engine's
    // flags into the plain int that the managed side receives.
    return static_cast<int>(Receiver<CharacterController>(self).Move(*motion));
}

MonoBoolean SimpleMove(MonoObject* self, const Vector3f* speed)
{
    // Answers with a yes or no where Move answers with flags, so the two can't share a return type
    // or a binding.
    return Receiver<CharacterController>(self).SimpleMove(*speed);
}

// Reads the flags without moving the controller, in the same int form that Move returns.
int GetCollisionFlags(MonoObject* self)
{
    return static_cast<int>(Receiver<CharacterController>(self).GetCollisionFlags());
}

// Shorthand for readable and writable plain values only. The center and velocity are records and
// isGrounded has no setter, so those rows spell out the full macros.
#define CONTROLLER_VALUE(name, Getter, Setter)                                                                    \
    RECEIVER_VALUE_PROPERTY(CharacterController, CharacterController, name, Getter, Setter)

constexpr InternalCallRegistration kCharacterControllerRegistrations[] = {
    RegisterBinding<"MirunEngine.CharacterController::INTERNAL_CALL_Move", &Move>,
    RegisterBinding<"MirunEngine.CharacterController::INTERNAL_CALL_SimpleMove", &SimpleMove>,
    RECEIVER_VALUE_GETTER(CharacterController, CharacterController, isGrounded, IsGrounded),
    RECEIVER_RECORD_GETTER(CharacterController, CharacterController, velocity, GetVelocity),
    RegisterBinding<"MirunEngine.CharacterController::get_collisionFlags", &GetCollisionFlags>,
    CONTROLLER_VALUE(radius, GetRadius, SetRadius),
    CONTROLLER_VALUE(height, GetHeight, SetHeight),
    RECEIVER_RECORD_PROPERTY(CharacterController, CharacterController, center, GetCenter, SetCenter),
    CONTROLLER_VALUE(slopeLimit, GetSlopeLimit, SetSlopeLimit),
    CONTROLLER_VALUE(stepOffset, GetStepOffset, SetStepOffset),
    CONTROLLER_VALUE(detectCollisions, GetDetectCollisions, SetDetectCollisions),
};

// PhysicMaterial

// The native half of the managed constructor: a run-time material with its
// defaults, named, bound to the new managed object.
void CreateDynamicsMaterial(MonoObject* managed, MonoString* name)
{
    // The downcast holds because the class ID asked for is PhysicMaterial's own.
    auto* material = static_cast<PhysicMaterial*>(
        Object::Produce(PhysicMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Reset fills in the defaults before FinishLoad, so the material wakes with set values. The
    // mode passed to FinishLoad marks an object created from code.
    material->Reset();
    material->FinishLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // The converted string is a temporary that lives until the end of this statement, so its
    // c_str() pointer is valid for the duration of SetName and no longer.
    material->SetName(ManagedStringToStdString(name).c_str());
    // Comes last, so the managed object is tied to a material that already has its defaults and
    // its name.
    BindManagedWrapper(managed, *material);
}

#define MATERIAL_VALUE(name, Getter, Setter)                                                                     \
    RECEIVER_VALUE_PROPERTY(PhysicMaterial, PhysicMaterial, name, Getter, Setter)

// The combine modes cross as plain values beside the frictions; only frictionDirection2 is a
// record and needs the other macro.
constexpr InternalCallRegistration kPhysicMaterialRegistrations[] = {
    RegisterBinding<"MirunEngine.PhysicMaterial::Internal_CreateDynamicsMaterial", &CreateDynamicsMaterial>,
    MATERIAL_VALUE(dynamicFriction, GetDynamicFriction, SetDynamicFriction),
    MATERIAL_VALUE(staticFriction, GetStaticFriction, SetStaticFriction),
    MATERIAL_VALUE(bounciness, GetBounciness, SetBounciness),
    MATERIAL_VALUE(dynamicFriction2, GetDynamicFriction2, SetDynamicFriction2),
    MATERIAL_VALUE(staticFriction2, GetStaticFriction2, SetStaticFriction2),
    MATERIAL_VALUE(frictionCombine, GetFrictionCombine, SetFrictionCombine),
    MATERIAL_VALUE(bounceCombine, GetBounceCombine, SetBounceCombine),
    RECEIVER_RECORD_PROPERTY(PhysicMaterial, PhysicMaterial, frictionDirection2, GetFrictionDirection2,
                            SetFrictionDirection2),
};
} // namespace NewDynamicsColliderBindings

void InstallNewDynamicsColliderBindings()
{
    using namespace NewDynamicsColliderBindings;
    // Every class string here must equal the class part of the names in its table. A new table
    // needs its own line, or its rows are never registered.
    SetInternalCallRegistrations("MirunEngine.Collider", kColliderRegistrations);
    SetInternalCallRegistrations("MirunEngine.BoxCollider", kBoxColliderRegistrations);
    SetInternalCallRegistrations("MirunEngine.SphereCollider", kSphereColliderRegistrations);
    SetInternalCallRegistrations("MirunEngine.CapsuleCollider", kCapsuleColliderRegistrations);
    SetInternalCallRegistrations("MirunEngine.MeshCollider", kMeshColliderRegistrations);
    SetInternalCallRegistrations("MirunEngine.RaycastCollider", kRaycastColliderRegistrations);
    SetInternalCallRegistrations("MirunEngine.CharacterController", kCharacterControllerRegistrations);
    SetInternalCallRegistrations("MirunEngine.PhysicMaterial", kPhysicMaterialRegistrations);
}
