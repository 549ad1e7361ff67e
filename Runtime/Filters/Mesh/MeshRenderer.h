#pragma once

#include <memory>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Utilities/IntrusiveList.h"

struct BatchItem;
class ChannelBindings;

// Draws its game object's mesh (handed over by the mesh filter) one submesh
// per material slot. It follows the mesh through the mesh's user list, and
// under a non-uniform scale draws a private copy with the scale baked into
// the vertices, so normals need no renormalisation.
class MeshRenderer : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 23;
    static constexpr const char* kClassName = "MeshRenderer";
    static constexpr bool kIsAbstract = false;

    MeshRenderer(MemLabelId label, ObjectCreationMode mode);
    ~MeshRenderer() override;

    void FinishLoad(int awakeMode) override;
    int GetClassID() const override { return kClassID; }
    void Render(int subsetIndex, const ChannelBindings& channels) override;
    // The combined mesh's instance ID for statically batched renderers, else 0.
    int GetStaticBatchIndex() const override;

    static void InitializeClass();
    // Draws two or more queued draws of one pass, as static and dynamic
    // batches where their meshes allow, else one by one.
    static void RenderMultiple(const BatchItem* items, int count, const ChannelBindings& channels);

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return meshReference; }
    // The shared mesh, or the private scaled copy; none without a mesh.
    Mesh* GetMeshUsedForRendering();

    void TransformChanged(int changeMask);
    void MeshBoundsChanged();
    void MeshDeleted() { cachedMesh = nullptr; }
    void MeshModified();

protected:
    void UpdateLocalAABB() override;

private:
    struct ScaledMesh
    {
        Matrix4x4f scaleMatrix;
        Mesh* mesh = nullptr;
        // Engine shut-down may delete the copy before its renderer: the ID
        // tells whether it still exists.
        int instanceID = 0;
    };

    void UpdateCachedMesh();
    void DestroyScaledMesh();

    IntrusiveListNode<Object> meshUserNode;
    Mesh* cachedMesh = nullptr;
    PPtr<Mesh> meshReference;
    std::unique_ptr<ScaledMesh> scaledMesh;
    bool scaledMeshDirty = true;
    bool meshChanged = false;
};
