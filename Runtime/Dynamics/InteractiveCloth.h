#pragma once

#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/Cloth.h"

class Collider;

// A collider a cloth is attached to when it is built.
struct ClothAttachment
{
    PPtr<Collider> m_Collider;
    bool m_TwoWayInteraction = false;
    bool m_Tearable = false;

    static const char* GetTypeString() { return "ClothAttachment"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Collider, "m_Collider");
        transfer.Transfer(m_TwoWayInteraction, "m_TwoWayInteraction");
        transfer.Transfer(m_Tearable, "m_Tearable");
    }
};

// A free cloth in world space, in the dynamics scene: it collides, can be
// pressurised, can tear and can hang from colliders. Density and tearability
// cannot change on a live kit cloth, so changing them builds it again.
class InteractiveCloth final : public Cloth
{
public:
    using Super = Cloth;
    static constexpr int kClassID = 160;
    static constexpr const char* kClassName = "InteractiveCloth";
    static constexpr bool kIsAbstract = false;

    InteractiveCloth(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    void FinishLoad(int awakeMode) override;
    void FixedUpdate() override;
    void ProcessMeshData() override;
    void PutToSleep() override;
    void WakeUp() override;
    void CreateKitCloth() override;

    float GetFriction() const { return m_Friction; }
    void SetFriction(float value);
    float GetDensity() const { return m_Density; }
    void SetDensity(float value);
    float GetPressure() const { return m_Pressure; }
    void SetPressure(float value);
    float GetCollisionResponse() const { return m_CollisionResponse; }
    void SetCollisionResponse(float value);
    float GetTearFactor() const { return m_TearFactor; }
    void SetTearFactor(float value);
    float GetAttachmentTearFactor() const { return m_AttachmentTearFactor; }
    void SetAttachmentTearFactor(float value);
    float GetAttachmentResponse() const { return m_AttachmentResponse; }
    void SetAttachmentResponse(float value);
    int GetMesh() const { return GetSourceMesh(); }
    // A mesh other than the one the kit cloth was built from builds it again.
    void SetMesh(int meshInstanceID);
    bool GetIsTeared() const { return m_Teared; }

    // Re-attached at every rebuild.
    std::vector<ClothAttachment>& GetAttachedColliders() { return m_AttachedColliders; }
    // Attachments made here are lost when the kit cloth is built again.
    void AttachToCollider(Collider* collider, bool tearable, bool twoWayInteraction);
    void DetachFromCollider(Collider* collider);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, float radius, int mode);

private:
    // A torn cloth keeps no pressure.
    void CheckTearing();

    float m_Friction = 0.5f;
    float m_Density = 1;
    float m_Pressure = 0;
    float m_CollisionResponse = 0;
    float m_TearFactor = 0;
    float m_AttachmentTearFactor = 0.5f;
    float m_AttachmentResponse = 0.2f;
    std::vector<ClothAttachment> m_AttachedColliders;
    bool m_Teared = false;
    int m_BuiltMesh = 0;
};

template <class TransferFunction> void InteractiveCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(SourceMeshReference(), "m_Mesh");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Pressure, "m_Pressure");
    transfer.Transfer(m_CollisionResponse, "m_CollisionResponse");
    transfer.Transfer(m_AttachmentTearFactor, "m_AttachmentTearFactor");
    transfer.Transfer(m_AttachmentResponse, "m_AttachmentResponse");
    transfer.Transfer(m_TearFactor, "m_TearFactor");
    transfer.Transfer(m_AttachedColliders, "m_AttachedColliders");
}
