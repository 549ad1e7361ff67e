#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsMeshAccess.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Mesh;
namespace physicskit {
class ConvexMesh;
class TriangleMesh;
}

// The shape of a mesh: its triangles, or the convex hull of its vertices.
// Unscaled colliders share the mesh's own cooked kit meshes; a scaled one, or
// one made after the mesh changed, cooks a private copy with the scale baked
// in and owns it. Mesh shapes get no continuous-collision skeleton.
class MeshCollider final : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 64;
    static constexpr const char* kClassName = "MeshCollider";
    static constexpr bool kIsAbstract = false;

    MeshCollider(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}
    ~MeshCollider() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    // Takes the mesh filter's mesh when none is set.
    void Reset() override;
    void Cleanup() override;
    // Moves the shape to another body without cooking again.
    void ReCreate() override;
    void TransformChanged(int changeMask) override;

    static void InitializeClass();

    // The instance ID of the mesh; 0 for none.
    int GetSharedMesh() const { return m_Mesh.GetInstanceID(); }
    void SetSharedMesh(int meshInstanceID);
    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex);
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    void SetSmoothSphereCollisions(bool smooth);
    bool UsesSharedCookedMesh() const { return m_UsesSharedCookedMesh; }

protected:
    void Create(Rigidbody* ignoreBody) override;
    // A scale change cooks again.
    void ScaleChanged() override;

private:
    struct KitMesh
    {
        physicskit::TriangleMesh* triangles = nullptr;
        physicskit::ConvexMesh* convex = nullptr;
    };
    void CreateWithMesh(const KitMesh& mesh, Rigidbody* ignoreBody);
    KitMesh CookMesh(int meshInstanceID);
    KitMesh TakeShapeMesh() const;
    static void ReleasePrivateMesh(const KitMesh& mesh);

    bool m_SmoothSphereCollisions = false;
    bool m_Convex = false;
    bool m_UsesSharedCookedMesh = false;
    PPtr<Mesh> m_Mesh;
    int m_CurrentMeshID = 0;
    IntrusiveListNode<Object> m_MeshUser{this};
};

template <class TransferFunction> void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}
