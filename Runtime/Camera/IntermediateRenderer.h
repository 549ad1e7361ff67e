#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/MirunScene.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Camera;
class Mesh;

// A draw that lasts one frame: one submesh of a mesh with one material at a
// fixed world matrix, culled and drawn like a registered renderer by the
// cameras that see it, then deleted. Renderers come from a pool of
// single-renderer blocks, made at start-up, since scripts may ask for many
// each frame.
class IntermediateRenderer final : public BaseRenderer
{
public:
    // Layers above 31 become 0; with a mesh, a submesh out of its range becomes 0.
    IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Material> material, int layer, int submeshIndex,
                         bool castShadows, bool receiveShadows);
    // With bounds of the caller's own in place of the mesh's.
    IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Material> material, int layer, int submeshIndex,
                         bool castShadows, bool receiveShadows, const AABB& localBounds);
    ~IntermediateRenderer() override;

    static void* operator new(std::size_t size);
    static void operator delete(void* block);
    static void CreatePool();
    static void DestroyPool();

    // Draws its own submesh; nothing once its mesh is gone.
    void Render(int subsetIndex, const ChannelBindings& channels) override;
    // Fixed when it is made.
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Material> GetMaterial(int) const override { return m_Material; }
    std::uint32_t GetLayerMask() const { return m_Layer < 32 ? 1u << m_Layer : 0u; }

    // A copy of the block's entries and values, used for every draw.
    void SetPropertyBlock(const MaterialPropertyBlock& block);

    Mesh* GetMesh() const { return m_Mesh; }
    int GetSubmeshIndex() const { return m_SubmeshIndex; }

private:
    void Initialize(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Material> material, int layer, int submeshIndex,
                    bool castShadows, bool receiveShadows, const AABB& localBounds);

    Mirun::SceneNode m_Node;
    // Its owner word is m_Mesh, which the mesh clears when it is destroyed.
    IntrusiveListNode<Mesh*> m_MeshLink{&m_Mesh};
    PPtr<Material> m_Material;
    Mesh* m_Mesh = nullptr;
    MaterialPropertyBlock m_PropertyBlock;
    int m_Layer = 0;
    int m_SubmeshIndex = 0;
};

// Hands the renderer to the camera, which draws it alone, or without a camera
// to the scene, which every camera whose mask has its layer draws. The list
// owns it from then on.
void AddIntermediateRenderer(IntermediateRenderer* renderer, Camera* camera);
// Deletes the renderers from firstIndex on and shortens the list to it.
void DestroyIntermediateRenderers(std::vector<BaseRenderer*>& renderers, std::size_t firstIndex);

// Scripts' queued mesh draws: a one-frame renderer for the mesh, with a copy
// of the property block when one is given.
void DrawMeshIntermediate(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Material> material, int layer, Camera* camera,
                          int submeshIndex, const MaterialPropertyBlock* properties, bool castShadows,
                          bool receiveShadows);
