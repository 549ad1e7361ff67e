/*
 * Lets scripts drive wheel colliders, the two kinds of cloth and the cloth renderer. Single values
 * and small structs pass through macro-made rows, while the functions here handle what needs
 * converting: a wheel's contact record, meshes, colliders, and arrays copied between native
 * vectors and managed memory. Array getters build a fresh managed array on each call, and the
 * coefficient setter copies the script's array into a native vector before the cloth sees it.
 * InstallNewDynamicsWheelAndClothBindings registers one table per class.
 */
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "External/physicskit/Descriptors.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/PhysicsScriptingRecords.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Filters/Misc/ClothRenderer.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedReferenceStores.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

// The internal calls of MirunEngine.WheelCollider, the cloth components and
// the cloth renderer.
// The engine's setters validate what they must and log it.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace NewDynamicsWheelBindings
{
using ReceiverBindingHelpers::InstanceIDOfManaged;
using ReceiverBindingHelpers::Receiver;

// Five floats, 5 * 4 = 20 bytes, shared by the forward and sideways friction rows, which pass the
// curve as raw memory.
static_assert(sizeof(WheelFrictionCurve) == 20, "MirunEngine.WheelFrictionCurve is five floats");
// Fifteen floats take 60 bytes; the eight-byte alignment of the collider word moves it to offset
// 64, and its own 8 bytes bring the total to 72. GetGroundHit relies on this offset to know where
// plain data ends.
static_assert(sizeof(WheelHit) == 72 && offsetof(WheelHit, collider) == 64,
              "MirunEngine.WheelHit: fifteen floats, then the collider word");
// The coefficient arrays are copied element by element without conversion, so element i must start
// at i * 16 on both sides.
static_assert(sizeof(physicskit::ClothConstrainCoefficients) == 16,
              "MirunEngine.ClothSkinningCoefficient is four floats");

// WheelCollider

// Without a contact the script's record is left as it was.
MonoBoolean GetGroundHit(MonoObject* self, WheelHit* scriptHit)
{
    // The engine fills a native record first, which is what keeps the script's own untouched when
    // there is no contact.
    WheelHit hit;
    if (!Receiver<WheelCollider>(self).GetGroundHit(hit))
        return false;
    // Copies bytes 0 to 63, all the plain data, and stops short of the collider. That word is a
    // native pointer in the local record but a managed reference in the script's, so its bits must
    // not be copied across.
    std::memcpy(static_cast<void*>(scriptHit), &hit, offsetof(WheelHit, collider));
    // The collider is turned into its managed object first, then stored as a reference in the slot
    // that the copy left out.
    StoreManagedReference(&scriptHit->collider, WrapNativeObject(hit.collider));
    return true;
}

#define WHEEL_VALUE(name, Getter, Setter) RECEIVER_VALUE_PROPERTY(WheelCollider, WheelCollider, name, Getter, Setter)
#define WHEEL_RECORD(name, Getter, Setter) RECEIVER_RECORD_PROPERTY(WheelCollider, WheelCollider, name, Getter, Setter)

// The spring and both friction curves are structs and so use WHEEL_RECORD. The wheel's rpm and
// isGrounded are read-only, and GetGroundHit is registered under its bare name, without the
// INTERNAL_CALL_ prefix.
constexpr InternalCallRegistration kWheelColliderRegistrations[] = {
    WHEEL_RECORD(center, GetCenter, SetCenter),
    WHEEL_VALUE(radius, GetRadius, SetRadius),
    WHEEL_VALUE(suspensionDistance, GetSuspensionDistance, SetSuspensionDistance),
    WHEEL_RECORD(suspensionSpring, GetSuspensionSpring, SetSuspensionSpring),
    WHEEL_VALUE(mass, GetMass, SetMass),
    WHEEL_RECORD(forwardFriction, GetForwardFriction, SetForwardFriction),
    WHEEL_RECORD(sidewaysFriction, GetSidewaysFriction, SetSidewaysFriction),
    WHEEL_VALUE(motorTorque, GetMotorTorque, SetMotorTorque),
    WHEEL_VALUE(brakeTorque, GetBrakeTorque, SetBrakeTorque),
    WHEEL_VALUE(steerAngle, GetSteerAngle, SetSteerAngle),
    RECEIVER_VALUE_GETTER(WheelCollider, WheelCollider, isGrounded, IsGrounded),
    RegisterBinding<"MirunEngine.WheelCollider::GetGroundHit", &GetGroundHit>,
    RECEIVER_VALUE_GETTER(WheelCollider, WheelCollider, rpm, GetRpm),
};

// Cloth

MonoArray* NewVector3Array(const std::vector<Vector3f>& values)
{
    // Sized to the vector, so an empty one gives an array of length 0 and not null. The element
    // class must be the managed Vector3, whose three floats match Vector3f.
    MonoArray* array = mono_array_new(mono_domain_get(), GetCommonScriptingClass(kCommonVector3), values.size());
    // The elements hold only floats and no references, so a plain copy is enough.
    std::copy(values.begin(), values.end(), ManagedArrayElements<Vector3f>(array));
    return array;
}

// Scripts get a snapshot: writing to the array doesn't move the cloth, and every read allocates a
// new array, which adds up when done in a loop.
MonoArray* GetVertices(MonoObject* self)
{
    return NewVector3Array(Receiver<Cloth>(self).GetVertices());
}

MonoArray* GetNormals(MonoObject* self)
{
    return NewVector3Array(Receiver<Cloth>(self).GetNormals());
}

#define CLOTH_VALUE(name, Getter, Setter) RECEIVER_VALUE_PROPERTY(Cloth, Cloth, name, Getter, Setter)

// Rows for what all cloth has in common, under the base class name; the two kinds below list only
// their own additions. The vertices and normals have no setter.
constexpr InternalCallRegistration kClothRegistrations[] = {
    CLOTH_VALUE(bendingStiffness, GetBendingStiffness, SetBendingStiffness),
    CLOTH_VALUE(stretchingStiffness, GetStretchingStiffness, SetStretchingStiffness),
    CLOTH_VALUE(damping, GetDamping, SetDamping),
    CLOTH_VALUE(thickness, GetThickness, SetThickness),
    CLOTH_VALUE(useGravity, GetUseGravity, SetUseGravity),
    CLOTH_VALUE(selfCollision, GetSelfCollision, SetSelfCollision),
    RECEIVER_RECORD_PROPERTY(Cloth, Cloth, externalAcceleration, GetExternalAcceleration, SetExternalAcceleration),
    RECEIVER_RECORD_PROPERTY(Cloth, Cloth, randomAcceleration, GetRandomAcceleration, SetRandomAcceleration),
    RegisterBinding<"MirunEngine.Cloth::get_vertices", &GetVertices>,
    RegisterBinding<"MirunEngine.Cloth::get_normals", &GetNormals>,
    CLOTH_VALUE(enabled, GetEnabled, SetEnabled),
};

// InteractiveCloth

MonoObject* GetMesh(MonoObject* self)
{
    // The cloth gives its mesh as an instance ID, so the wrapper is found from the ID and not from
    // a native pointer.
    return WrapInstanceID(Receiver<InteractiveCloth>(self).GetMesh());
}

void SetMesh(MonoObject* self, MonoObject* mesh)
{
    Receiver<InteractiveCloth>(self).SetMesh(InstanceIDOfManaged(mesh));
}

void AddForceAtPosition(MonoObject* self, const Vector3f* force, const Vector3f* position, float radius, int mode)
{
    // The mode stays an int all the way down, and neither it nor the radius is checked here.
    Receiver<InteractiveCloth>(self).AddForceAtPosition(*force, *position, radius, mode);
}

// A dead collider reaches the engine as null, which it ignores.
void AttachToCollider(MonoObject* self, MonoObject* collider, MonoBoolean tearable, MonoBoolean twoWayInteraction)
{
    InteractiveCloth& cloth = Receiver<InteractiveCloth>(self);
    // Both flags arrive as managed booleans; comparing with 0 makes any nonzero value true.
    cloth.AttachToCollider(ManagedToNative<Collider>(collider), tearable != 0, twoWayInteraction != 0);
}

void DetachFromCollider(MonoObject* self, MonoObject* collider)
{
    InteractiveCloth& cloth = Receiver<InteractiveCloth>(self);
    // Resolved in the same way as in AttachToCollider, so a dead collider becomes null here too.
    cloth.DetachFromCollider(ManagedToNative<Collider>(collider));
}

#define INTERACTIVE_VALUE(name, Getter, Setter)                                                                   \
    RECEIVER_VALUE_PROPERTY(InteractiveCloth, InteractiveCloth, name, Getter, Setter)

// The isTeared state can only be read. Attaching and detaching keep their plain method names, as
// they pass references and flags, while AddForceAtPosition takes vectors by pointer and is
// registered with the INTERNAL_CALL_ prefix.
constexpr InternalCallRegistration kInteractiveClothRegistrations[] = {
    RegisterBinding<"MirunEngine.InteractiveCloth::get_mesh", &GetMesh>,
    RegisterBinding<"MirunEngine.InteractiveCloth::set_mesh", &SetMesh>,
    INTERACTIVE_VALUE(friction, GetFriction, SetFriction),
    INTERACTIVE_VALUE(density, GetDensity, SetDensity),
    INTERACTIVE_VALUE(pressure, GetPressure, SetPressure),
    INTERACTIVE_VALUE(collisionResponse, GetCollisionResponse, SetCollisionResponse),
    INTERACTIVE_VALUE(tearFactor, GetTearFactor, SetTearFactor),
    INTERACTIVE_VALUE(attachmentTearFactor, GetAttachmentTearFactor, SetAttachmentTearFactor),
    INTERACTIVE_VALUE(attachmentResponse, GetAttachmentResponse, SetAttachmentResponse),
    RECEIVER_VALUE_GETTER(InteractiveCloth, InteractiveCloth, isTeared, GetIsTeared),
    RegisterBinding<"MirunEngine.InteractiveCloth::INTERNAL_CALL_AddForceAtPosition", &AddForceAtPosition>,
    RegisterBinding<"MirunEngine.InteractiveCloth::AttachToCollider", &AttachToCollider>,
    RegisterBinding<"MirunEngine.InteractiveCloth::DetachFromCollider", &DetachFromCollider>,
};

// SkinnedCloth

using Coefficient = physicskit::ClothConstrainCoefficients;

MonoArray* GetCoefficients(MonoObject* self)
{
    // A reference to the cloth's own vector, so the coefficients are copied just once, straight
    // into the managed array.
    const std::vector<Coefficient>& stored = Receiver<SkinnedCloth>(self).GetCoefficients();
    // Looked up by name on each call, where the Vector3 class comes from the table of common
    // classes. The string must therefore match the managed struct's name.
    MonoClass* coefficientClass = GetMonoManager()->GetEngineClass("ClothSkinningCoefficient");
    MonoArray* array = mono_array_new(mono_domain_get(), coefficientClass, stored.size());
    std::copy(stored.begin(), stored.end(), ManagedArrayElements<Coefficient>(array));
    return array;
}

// A null array counts as none; the engine refuses a count other than its own.
void SetCoefficients(MonoObject* self, MonoArray* coefficients)
{
    // The length is settled before anything touches the array, so the null case never reaches the
    // element access below.
    const std::size_t length = coefficients != nullptr ? mono_array_length(coefficients) : 0;
    SkinnedCloth& cloth = Receiver<SkinnedCloth>(self);
    // With no elements the pointer stays null, and the range from null to null + 0 is a valid
    // empty one. With three, it runs from first to first + 3, which is 48 bytes.
    const Coefficient* first = length > 0 ? ManagedArrayElements<Coefficient>(coefficients) : nullptr;
    // The vector is a native copy, so the cloth is never handed a pointer into the managed array.
    // The count is passed on unchecked.
    cloth.SetCoefficients(std::vector<Coefficient>(first, first + length));
}

void SetEnabledFading(MonoObject* self, MonoBoolean enabled, float interpolationTime)
{
    // Switches the fading and gives its duration in a single call, so the two can't be set apart
    // from each other.
    Receiver<SkinnedCloth>(self).SetEnabledFading(enabled != 0, interpolationTime);
}

// The coefficients have hand-written rows because they cross as a managed array, which neither the
// value nor the record macro covers.
constexpr InternalCallRegistration kSkinnedClothRegistrations[] = {
    RegisterBinding<"MirunEngine.SkinnedCloth::get_coefficients", &GetCoefficients>,
    RegisterBinding<"MirunEngine.SkinnedCloth::set_coefficients", &SetCoefficients>,
    RECEIVER_VALUE_PROPERTY(SkinnedCloth, SkinnedCloth, worldVelocityScale, GetWorldVelocityScale,
                           SetWorldVelocityScale),
    RECEIVER_VALUE_PROPERTY(SkinnedCloth, SkinnedCloth, worldAccelerationScale, GetWorldAccelerationScale,
                           SetWorldAccelerationScale),
    RegisterBinding<"MirunEngine.SkinnedCloth::SetEnabledFading", &SetEnabledFading>,
};

// ClothRenderer

// The flag is only read when the renderer next becomes invisible.
constexpr InternalCallRegistration kClothRendererRegistrations[] = {
    RECEIVER_VALUE_PROPERTY(ClothRenderer, ClothRenderer, pauseWhenNotVisible, GetPauseWhenNotVisible,
                           SetPauseWhenNotVisible),
};
} // namespace NewDynamicsWheelBindings

void InstallNewDynamicsWheelAndClothBindings()
{
    using namespace NewDynamicsWheelBindings;
    // As with the other installers, the class string and the names inside its table must agree,
    // and a table left out here stays without effect.
    SetInternalCallRegistrations("MirunEngine.WheelCollider", kWheelColliderRegistrations);
    SetInternalCallRegistrations("MirunEngine.Cloth", kClothRegistrations);
    SetInternalCallRegistrations("MirunEngine.InteractiveCloth", kInteractiveClothRegistrations);
    SetInternalCallRegistrations("MirunEngine.SkinnedCloth", kSkinnedClothRegistrations);
    SetInternalCallRegistrations("MirunEngine.ClothRenderer", kClothRendererRegistrations);
}
