/*
 * Builds the physics objects scripts receive from the engine's hit and contact records. Raycast
 * hits share their layout with the managed struct and are copied as bytes, apart from the
 * collider, while collisions and controller hits become new managed objects whose fields are set
 * by name. Native colliders, bodies and controllers are wrapped before they are stored, and
 * references inside structs and array elements go through StoreManagedReference.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/PhysicsScriptingRecords.h"

#include <cstring>

#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/CollisionRecords.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedReferenceStores.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

namespace
{
// A managed ContactPoint element: point, normal, then the two references.
struct ScriptingContactPoint
{
    Vector3f point;
    Vector3f normal;
    MonoObject* thisCollider;
    MonoObject* otherCollider;
};
// Array elements are written through this struct, so its layout must match the managed one: two
// 12-byte vectors and two 8-byte references make 24 + 16 = 40.
static_assert(sizeof(ScriptingContactPoint) == 40, "MirunEngine.ContactPoint is 40 bytes on x86_64");

// A name the class does not have is skipped without an error, leaving that field at its default.
// The value follows Mono's convention: the address of the data for a value type, the object
// pointer itself for a reference.
void SetField(MonoObject* object, const char* name, void* value)
{
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name);
    if (field != nullptr)
        mono_field_set_value(object, field, value);
}

void SetReferenceField(MonoObject* object, const char* name, Object* native)
{
    SetField(object, name, WrapNativeObject(native));
}
} // namespace

void ClearScriptingRaycastHitCollider(RaycastHit& scriptHit)
{
    StoreManagedReference(&scriptHit.collider, nullptr);
}

void StoreScriptingRaycastHit(const RaycastHit& hit, RaycastHit& scriptHit)
{
    // Copies the first 40 of 48 bytes. The last word is a native pointer, which must not land in a
    // managed reference, so the wrapper is stored separately.
    std::memcpy(static_cast<void*>(&scriptHit), &hit, offsetof(RaycastHit, collider));
    StoreManagedReference(&scriptHit.collider, WrapNativeObject(hit.collider));
}

MonoArray* CreateScriptingRaycastHitArray(std::span<const RaycastHit> hits)
{
    MonoArray* array = mono_array_new(mono_domain_get(), GetCommonScriptingClass(kCommonRaycastHit), hits.size());
    RaycastHit* elements = ManagedArrayElements<RaycastHit>(array);
    for (std::size_t i = 0; i < hits.size(); ++i)
        StoreScriptingRaycastHit(hits[i], elements[i]);
    return array;
}

MonoObject* CreateScriptingCollision(const ContactRecord& record)
{
    MonoClass* collisionClass = GetCommonScriptingClass(kCommonCollision);
    MonoClass* contactClass = GetCommonScriptingClass(kCommonContactPoint);
    // Both classes are needed, so this is settled before anything is allocated.
    if (collisionClass == nullptr || contactClass == nullptr)
        return nullptr;
    CollisionView view = ViewFromReceiver(record);
    MonoArray* contacts = mono_array_new(mono_domain_get(), contactClass, view.contacts.size());
    ScriptingContactPoint* elements = ManagedArrayElements<ScriptingContactPoint>(contacts);
    for (std::size_t i = 0; i < view.contacts.size(); ++i)
    {
        const ContactPoint& contact = view.contacts[i];
        elements[i].point = contact.point;
        elements[i].normal = contact.normal;
        StoreManagedReference(&elements[i].thisCollider, WrapNativeObject(contact.thisCollider));
        StoreManagedReference(&elements[i].otherCollider, WrapNativeObject(contact.otherCollider));
    }

    MonoObject* collision = mono_object_new(mono_domain_get(), collisionClass);
    SetField(collision, "m_RelativeVelocity", &view.relativeVelocity);
    SetReferenceField(collision, "m_Rigidbody", view.rigidbody);
    SetReferenceField(collision, "m_Collider", view.collider);
    // The array is itself a reference, so it is passed directly, unlike the velocity, whose
    // address is passed.
    SetField(collision, "m_Contacts", contacts);
    return collision;
}

MonoObject* CreateScriptingControllerColliderHit(const ControllerColliderHit& hit)
{
    MonoClass* hitClass = GetCommonScriptingClass(kCommonControllerColliderHit);
    if (hitClass == nullptr)
        return nullptr;
    MonoObject* managed = mono_object_new(mono_domain_get(), hitClass);
    SetReferenceField(managed, "m_Controller", hit.controller);
    SetReferenceField(managed, "m_Collider", hit.collider);
    // The hit is const and SetField takes a plain void pointer, so the values are copied to locals
    // whose addresses can be given.
    Vector3f point = hit.point;
    Vector3f normal = hit.normal;
    Vector3f moveDirection = hit.moveDirection;
    float moveLength = hit.moveLength;
    int push = hit.push ? 1 : 0;
    SetField(managed, "m_Point", &point);
    SetField(managed, "m_Normal", &normal);
    SetField(managed, "m_MoveDirection", &moveDirection);
    SetField(managed, "m_MoveLength", &moveLength);
    SetField(managed, "m_Push", &push);
    return managed;
}
