/*
 * Builds a kit cloth from a mesh and this component's settings and keeps the live cloth in step
 * with them. The float setters limit a value, store it and then pass it on if a cloth exists.
 * SetDensity, SetTearFactor and SetMesh may instead run CreateKitCloth, which releases the old
 * cloth and starts again from the stored fields. CheckTearing, run from FixedUpdate and
 * ProcessMeshData, takes the pressure off after a tear.
 */
#include "Runtime/Dynamics/InteractiveCloth.h"

#include "External/physicskit/Cloth.h"
#include "External/physicskit/Descriptors.h"
#include "External/physicskit/SDK.h"
#include "External/physicskit/Scene.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/KitVector.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

IMPLEMENT_OBJECT_SERIALIZE(InteractiveCloth)

namespace
{
// Held still and out of collisions while paused.
constexpr std::uint32_t kPausedFlags = physicskit::ClothFlagStatic | physicskit::ClothFlagDisableCollision;

bool IsOnActiveGameObject(const Component& component)
{
    return component.GetGameObject() != nullptr && component.GetGameObject()->IsActive();
}
} // namespace

void InteractiveCloth::Reset()
{
    Super::Reset();
    m_Friction = 0.5f;
    m_Density = 1;
    m_Pressure = 0;
    m_CollisionResponse = 0;
    m_TearFactor = 0;
    m_AttachmentTearFactor = 0.5f;
    m_AttachmentResponse = 0.2f;
}

void InteractiveCloth::FinishLoad(int awakeMode)
{
    // Loaded values go through the setters, so they are limited just like values set from code.
    // The mesh goes first, because a rebuild replaces the cloth that the later calls act on. Each
    // setter looks for the cloth again, since a rebuild can end without one.
    if (GetKitCloth() != nullptr)
    {
        SetMesh(GetSourceMesh());
        SetFriction(m_Friction);
        SetPressure(m_Pressure);
        SetCollisionResponse(m_CollisionResponse);
        SetAttachmentTearFactor(m_AttachmentTearFactor);
        SetAttachmentResponse(m_AttachmentResponse);
        SetTearFactor(m_TearFactor);
        SetDensity(m_Density);
    }
    Super::FinishLoad(awakeMode);
}

void InteractiveCloth::CreateKitCloth()
{
    ReleaseKitCloth();
    // Recorded before the checks below, so SetMesh compares against the last mesh tried, even if
    // that build gave no cloth.
    m_BuiltMesh = GetSourceMesh();
    if (!GetPhysicsMeshAccess().MeshExists(m_BuiltMesh))
        return;
    // A new cloth starts whole, which lets SetPressure turn pressure on again.
    m_Teared = false;
    const bool tearable = m_TearFactor > 0;
    if (!SetupClothMesh(true, false, tearable ? 2 : 1))
        return;
    physicskit::Scene* scene = GetDynamicsScene();
    physicskit::ClothDesc desc;
    // Always cooked tearable, so that tearing can be switched on by rebuilding alone.
    FillClothDescriptor(desc, true);
    if (scene == nullptr || desc.clothMesh == nullptr)
        return;
    desc.density = m_Density;
    desc.friction = m_Friction;
    desc.pressure = m_Pressure;
    // The kit receives the stored factor plus 1, so 0.5 becomes 1.5. A stored 0 means untearable
    // and leaves the descriptor's own default in place.
    if (tearable)
        desc.tearFactor = m_TearFactor + 1;
    desc.collisionResponseCoefficient = m_CollisionResponse;
    desc.attachmentResponseCoefficient = m_AttachmentResponse;
    desc.attachmentTearFactor = m_AttachmentTearFactor + 1;
    if (m_Pressure > 0)
        desc.flags |= physicskit::ClothFlagPressure;
    if (m_CollisionResponse > 0)
        desc.flags |= physicskit::ClothFlagCollisionTwoway;
    if (tearable)
        desc.flags |= physicskit::ClothFlagTearable;
    physicskit::Cloth* cloth = scene->createCloth(desc);
    if (cloth == nullptr)
    {
        // No cloth took over the cooked mesh, so it has to be released here.
        if (physicskit::SDK* sdk = GetDynamicsSDK())
            sdk->releaseClothMesh(*desc.clothMesh);
        return;
    }
    SetKitCloth(cloth, scene);
    // Must follow SetKitCloth, because AttachToCollider returns at once while there is no kit
    // cloth.
    for (const ClothAttachment& attachment : m_AttachedColliders)
        AttachToCollider(attachment.m_Collider.Resolve(), attachment.m_Tearable, attachment.m_TwoWayInteraction);
}

void InteractiveCloth::FixedUpdate()
{
    Super::FixedUpdate();
    CheckTearing();
}

void InteractiveCloth::ProcessMeshData()
{
    // Checked before the base class processes the data, since the test asks about tears since the
    // last processing.
    CheckTearing();
    Super::ProcessMeshData();
}

void InteractiveCloth::CheckTearing()
{
    if (GetKitCloth() == nullptr || !HasTornSinceProcessed())
        return;
    // The mark stays until the next rebuild and makes SetPressure keep the flag off. m_Pressure
    // itself is untouched, so a rebuilt cloth is pressurised again.
    m_Teared = true;
    SetKitFlag(physicskit::ClothFlagPressure, false);
}

void InteractiveCloth::PutToSleep()
{
    Super::PutToSleep();
    SetKitFlag(kPausedFlags, true);
}

void InteractiveCloth::WakeUp()
{
    Super::WakeUp();
    SetKitFlag(kPausedFlags, false);
}

void InteractiveCloth::SetFriction(float value)
{
    value = AtMostOne(AtLeastZero(value, true));
    StoreSetting(m_Friction, value);
    if (GetKitCloth() != nullptr)
        GetKitCloth()->setFriction(value);
}

void InteractiveCloth::SetDensity(float value)
{
    value = AtLeastZero(value, false);
    StoreSetting(m_Density, value);
    // Compares with the density the live cloth was built with, so setting the same value again
    // costs no rebuild and keeps the cloth's current shape.
    if (GetKitCloth() != nullptr && GetKitCloth()->getDensity() != value)
        CreateKitCloth();
}

void InteractiveCloth::SetPressure(float value)
{
    value = AtLeastZero(value, true);
    StoreSetting(m_Pressure, value);
    // A torn cloth still stores the new value, but only a rebuild will apply it.
    const bool pressurised = value > 0 && !m_Teared;
    if (GetKitCloth() != nullptr && pressurised)
        GetKitCloth()->setPressure(value);
    SetKitFlag(physicskit::ClothFlagPressure, pressurised);
}

void InteractiveCloth::SetCollisionResponse(float value)
{
    value = AtLeastZero(value, true);
    StoreSetting(m_CollisionResponse, value);
    // Zero is never sent as a coefficient; it just clears the two-way flag.
    if (GetKitCloth() != nullptr && value > 0)
        GetKitCloth()->setCollisionResponseCoefficient(value);
    SetKitFlag(physicskit::ClothFlagCollisionTwoway, value > 0);
}

void InteractiveCloth::SetTearFactor(float value)
{
    value = AtLeastZero(value, true);
    StoreSetting(m_TearFactor, value);
    physicskit::Cloth* cloth = GetKitCloth();
    if (cloth == nullptr)
        return;
    // Asks the cloth itself, because the previous factor has already been overwritten. Going from
    // 0 to 0.5 rebuilds, from 0.5 to 0.8 only sends 1.8, and 0 on an untearable cloth does
    // nothing.
    const bool kitTearable = (cloth->getFlags() & physicskit::ClothFlagTearable) != 0;
    if ((value > 0) != kitTearable)
        CreateKitCloth();
    else if (value > 0)
        cloth->setTearFactor(value + 1);
}

void InteractiveCloth::SetAttachmentTearFactor(float value)
{
    value = AtLeastZero(value, true);
    StoreSetting(m_AttachmentTearFactor, value);
    if (GetKitCloth() != nullptr && value > 0)
        GetKitCloth()->setAttachmentTearFactor(value + 1);
}

void InteractiveCloth::SetAttachmentResponse(float value)
{
    value = AtMostOne(AtLeastZero(value, true));
    StoreSetting(m_AttachmentResponse, value);
    if (GetKitCloth() != nullptr)
        GetKitCloth()->setAttachmentResponseCoefficient(value);
}

void InteractiveCloth::SetMesh(int meshInstanceID)
{
    if (meshInstanceID == m_BuiltMesh)
        return;
    SetSourceMesh(meshInstanceID);
    CreateKitCloth();
}

void InteractiveCloth::AttachToCollider(Collider* collider, bool tearable, bool twoWayInteraction)
{
    if (GetKitCloth() == nullptr || collider == nullptr)
        return;
    // An enabled collider on an active object may not have its shape yet, so it is made now. A
    // disabled or inactive one is left alone and, without a shape, the attachment is skipped.
    if (collider->GetShape() == nullptr && IsOnActiveGameObject(*collider) && collider->GetEnabled())
        collider->ReCreate();
    if (collider->GetShape() == nullptr)
        return;
    const std::uint32_t flags = (twoWayInteraction ? physicskit::ClothAttachmentTwoway : 0u) |
                                (tearable ? physicskit::ClothAttachmentTearable : 0u);
    GetKitCloth()->attachToShape(*collider->GetShape(), flags);
    MarkSettingsChanged();
}

void InteractiveCloth::DetachFromCollider(Collider* collider)
{
    if (GetKitCloth() == nullptr || collider == nullptr || !IsOnActiveGameObject(*collider) ||
        collider->GetShape() == nullptr)
        return;
    // Only the live attachment ends. m_AttachedColliders is not changed, so a collider listed
    // there is attached again at the next rebuild.
    GetKitCloth()->detachFromShape(*collider->GetShape());
    MarkSettingsChanged();
}

void InteractiveCloth::AddForceAtPosition(const Vector3f& force, const Vector3f& position, float radius, int mode)
{
    physicskit::Cloth* cloth = GetKitCloth();
    if (cloth == nullptr)
        return;
    // A cloth put to sleep by a pause must not be woken by a force; any other cloth is woken first
    // so that it can respond.
    if (!IsSleptByPause())
        cloth->wakeUp(kWakeCounter);
    cloth->addDirectedForceAtPos(ToKitVector(position), ToKitVector(force), radius, static_cast<std::uint32_t>(mode));
}
