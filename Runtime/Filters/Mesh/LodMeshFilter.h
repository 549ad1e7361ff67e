#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

// What a mesh filter asks of a mesh particle emitter on its game object. The
// particles subsystem installs the implementation; until then emitters hold
// no mesh.
class MeshParticleEmitterHooks
{
public:
    virtual ~MeshParticleEmitterHooks() = default;
    virtual PPtr<Mesh> GetMesh(Component&) { return PPtr<Mesh>(); }
    virtual void SetMesh(Component&, PPtr<Mesh>) {}
};

// The single owner of a game object's mesh reference: it hands the mesh to the
// object's mesh renderer (and mesh particle emitter) whenever it changes or
// one of them is added.
class MeshFilter : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 33;
    static constexpr const char* kClassName = "MeshFilter";
    static constexpr bool kIsAbstract = false;

    MeshFilter(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    // Older data named the field "m_LodMesh" and its type "PPtr<LodMesh>".
    static void InitializeClass();

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    void SetMesh(Mesh* mesh) { SetSharedMesh(mesh); }
    // The filter's own copy of its mesh, made once.
    Mesh* GetInstantiatedMesh();
    void AssignMeshToRenderer();

private:
    PPtr<Mesh> m_Mesh;
};

template <class TransferFunction> void MeshFilter::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", kDebugOnlyMetaFlag);
}
