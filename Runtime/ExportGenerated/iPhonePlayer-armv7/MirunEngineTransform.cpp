/*
 * Connects the managed Transform to the engine's: position, rotation and scale, matrices,
 * conversions between spaces, and the parent and child hierarchy. Each call resolves its receiver
 * first, which raises for a null or destroyed transform, and then hands the work to the native
 * object. Property getters write through an out pointer, while the direction and point conversions
 * return their vector by value. Most functions only forward; LookAt, DetachChildren and GetChild
 * hold logic of their own. The table at the end ties the managed names to the functions.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Geometry/Rotation.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

// The internal calls of MirunEngine.Transform: local values are read as
// stored, every write goes through the engine's setters, which refresh the
// caches and tell the hierarchy.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace TransformBindings
{
// Provides ManagedToNativeTransform, used below both for receivers, where null raises, and for
// parent arguments, where each function decides what null means.
DEFINE_MANAGED_TO_NATIVE(Transform)

constexpr float kSmallestLookDistance = 0.00001f;

Transform& Receiver(MonoObject* self)
{
    return RequireNative(ManagedToNativeTransform(self));
}

void GetPosition(MonoObject* self, Vector3f* out)
{
    *out = Receiver(self).GetPosition();
}

void SetPosition(MonoObject* self, const Vector3f* value)
{
    Receiver(self).SetPosition(*value);
}

void GetLocalPosition(MonoObject* self, Vector3f* out)
{
    *out = Receiver(self).GetLocalPosition();
}

void SetLocalPosition(MonoObject* self, const Vector3f* value)
{
    Receiver(self).SetLocalPosition(*value);
}

void GetLocalEulerAngles(MonoObject* self, Vector3f* out)
{
    *out = Receiver(self).GetLocalEulerAngles();
}

void SetLocalEulerAngles(MonoObject* self, const Vector3f* value)
{
    Receiver(self).SetLocalEulerAngles(*value);
}

void GetRotation(MonoObject* self, Quaternionf* out)
{
    *out = Receiver(self).GetRotation();
}

void SetRotation(MonoObject* self, const Quaternionf* value)
{
    // World rotation is written with SetRotationSafe, here and in LookAt, while the local setter
    // below uses the plain SetLocalRotation.
    Receiver(self).SetRotationSafe(*value);
}

void GetLocalRotation(MonoObject* self, Quaternionf* out)
{
    *out = Receiver(self).GetLocalRotation();
}

void SetLocalRotation(MonoObject* self, const Quaternionf* value)
{
    Receiver(self).SetLocalRotation(*value);
}

void GetLocalScale(MonoObject* self, Vector3f* out)
{
    *out = Receiver(self).GetLocalScale();
}

void SetLocalScale(MonoObject* self, const Vector3f* value)
{
    Receiver(self).SetLocalScale(*value);
}

MonoObject* GetParent(MonoObject* self)
{
    return WrapNativeObject(Receiver(self).GetParent());
}

// A destroyed parent counts as none; a parent below this transform is refused
// without a word, as the hierarchy refuses it.
void SetParent(MonoObject* self, MonoObject* parent)
{
    // The receiver is resolved before the parent, so a missing transform raises even when the
    // parent is null as well.
    Transform& transform = Receiver(self);
    // A null parent is passed on and detaches the transform, as DetachChildren does on purpose.
    // The flag asks for the world position to be kept across the change.
    transform.SetParent(ManagedToNativeTransform(parent), Transform::kWorldPositionStays);
}

void GetWorldToLocalMatrix(MonoObject* self, Matrix4x4f* out)
{
    *out = Receiver(self).GetWorldToLocalMatrix();
}

void GetLocalToWorldMatrix(MonoObject* self, Matrix4x4f* out)
{
    // This engine getter fills a matrix passed by reference, unlike the one above, which returns
    // its matrix.
    Receiver(self).GetLocalToWorldMatrix(*out);
}

// A target too close to look at keeps the rotation; one straight along the
// up direction turns the shortest way from the forward axis.
void LookAt(MonoObject* self, const Vector3f* worldPosition, const Vector3f* worldUp)
{
    // Points from this transform to the target in world space. It is not normalized, so its length
    // is still the distance tested below.
    const Vector3f direction = *worldPosition - Receiver(self).GetPosition();
    Quaternionf rotation = Quaternionf::identity;
    // Failure covers two cases, told apart by distance: a target practically at this position, and
    // a direction parallel to the up vector, which leaves the roll undefined.
    if (!LookRotation(direction, *worldUp, rotation))
    {
        // Tested only after LookRotation has failed. At a distance of 0.000001 the function
        // returns with the rotation untouched; at 5 it goes on to the fallback.
        if (Magnitude(direction) <= kSmallestLookDistance)
            return;
        // With the target 5 units straight above and up (0, 1, 0), the direction is (0, 5, 0), and
        // this gives the quarter turn that carries the Z axis onto Y. The up vector plays no part
        // here.
        rotation = FromToRotation(Vector3f(0.0f, 0.0f, 1.0f), direction);
    }
    Receiver(self).SetRotationSafe(rotation);
}

Vector3f TransformDirection(MonoObject* self, const Vector3f* direction)
{
    return Receiver(self).TransformDirection(*direction);
}

Vector3f InverseTransformDirection(MonoObject* self, const Vector3f* direction)
{
    return Receiver(self).InverseTransformDirection(*direction);
}

Vector3f TransformPoint(MonoObject* self, const Vector3f* point)
{
    return Receiver(self).TransformPoint(*point);
}

Vector3f InverseTransformPoint(MonoObject* self, const Vector3f* point)
{
    return Receiver(self).InverseTransformPoint(*point);
}

MonoObject* GetRoot(MonoObject* self)
{
    // The engine returns the root by reference, so there is always an object to wrap, whereas
    // GetParent works with a pointer.
    return WrapNativeObject(&Receiver(self).GetRoot());
}

int GetChildCount(MonoObject* self)
{
    return Receiver(self).GetChildrenCount();
}

// Stops when the hierarchy refuses (a game object being destroyed), so the
// loop always ends.
void DetachChildren(MonoObject* self)
{
    Transform& transform = Receiver(self);
    // The count is read again on each pass and the first child is taken each time, because a
    // detached child leaves the list. With three children the count goes 3, 2, 1, 0; stepping an
    // index forward instead would skip some.
    while (transform.GetChildrenCount() > 0)
    {
        Transform* child = transform.GetChild(0);
        // Leaving on a refusal matters: the count would not drop, and the same child would be
        // tried forever. Children not yet detached then stay where they are.
        if (child == nullptr || !child->SetParent(nullptr, Transform::kWorldPositionStays))
            break;
    }
}

MonoObject* Find(MonoObject* self, MonoString* name)
{
    Transform& transform = Receiver(self);
    // The name is treated as a path, so it can reach below the direct children. The converted
    // string lives only until this statement ends.
    return WrapNativeObject(transform.FindChildByPath(ManagedStringToStdString(name).c_str()));
}

void GetLossyScale(MonoObject* self, Vector3f* out)
{
    *out = Receiver(self).GetLossyScale();
}

MonoBoolean IsChildOf(MonoObject* self, MonoObject* parent)
{
    Transform& transform = Receiver(self);
    // Unlike in SetParent, a null or destroyed parent raises here. The receiver was resolved in
    // the statement before, so it is the first to raise if both are missing.
    return transform.IsChildOf(RequireNative(ManagedToNativeTransform(parent)));
}

void RotateAround(MonoObject* self, const Vector3f* axis, float angle)
{
    // The angle goes through without any unit conversion, here and in the local variant below.
    Receiver(self).RotateAround(*axis, angle);
}

void RotateAroundLocal(MonoObject* self, const Vector3f* axis, float angle)
{
    Receiver(self).RotateAroundLocal(*axis, angle);
}

MonoObject* GetChild(MonoObject* self, int index)
{
    Transform& transform = Receiver(self);
    // With three children, indices 0 to 2 pass while -1 and 3 raise; with no children every index
    // raises. The code relies on the raise not returning, as GetChild follows directly.
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseMirunException("Transform child out of bounds");
    return WrapNativeObject(transform.GetChild(index));
}

// GetChildCount is entered twice, as the property get_childCount and as the method GetChildCount,
// so both give the same number.
constexpr InternalCallRegistration kTransformRegistrations[] = {
    RegisterBinding<"MirunEngine.Transform::INTERNAL_get_position", &GetPosition>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_set_position", &SetPosition>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_get_localPosition", &GetLocalPosition>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_set_localPosition", &SetLocalPosition>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_get_localEulerAngles", &GetLocalEulerAngles>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_set_localEulerAngles", &SetLocalEulerAngles>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_get_rotation", &GetRotation>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_set_rotation", &SetRotation>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_get_localRotation", &GetLocalRotation>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_set_localRotation", &SetLocalRotation>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_get_localScale", &GetLocalScale>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_set_localScale", &SetLocalScale>,
    RegisterBinding<"MirunEngine.Transform::get_parent", &GetParent>,
    RegisterBinding<"MirunEngine.Transform::set_parent", &SetParent>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_get_worldToLocalMatrix", &GetWorldToLocalMatrix>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_get_localToWorldMatrix", &GetLocalToWorldMatrix>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_CALL_LookAt", &LookAt>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_CALL_TransformDirection", &TransformDirection>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_CALL_InverseTransformDirection", &InverseTransformDirection>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_CALL_TransformPoint", &TransformPoint>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_CALL_InverseTransformPoint", &InverseTransformPoint>,
    RegisterBinding<"MirunEngine.Transform::get_root", &GetRoot>,
    RegisterBinding<"MirunEngine.Transform::get_childCount", &GetChildCount>,
    RegisterBinding<"MirunEngine.Transform::DetachChildren", &DetachChildren>,
    RegisterBinding<"MirunEngine.Transform::Find", &Find>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_get_lossyScale", &GetLossyScale>,
    RegisterBinding<"MirunEngine.Transform::IsChildOf", &IsChildOf>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_CALL_RotateAround", &RotateAround>,
    RegisterBinding<"MirunEngine.Transform::INTERNAL_CALL_RotateAroundLocal", &RotateAroundLocal>,
    RegisterBinding<"MirunEngine.Transform::GetChild", &GetChild>,
    RegisterBinding<"MirunEngine.Transform::GetChildCount", &GetChildCount>,
};
} // namespace TransformBindings

void InstallMirunEngineTransformBindings()
{
    SetInternalCallRegistrations("MirunEngine.Transform", TransformBindings::kTransformRegistrations);
}
