#pragma once

#include <memory>
#include <vector>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeDatabase.h"

class Camera;
class Light;
class Material;

// Draws one terrain's trees for one camera a call: near trees as meshes of
// their prototype bent by the wind, trees in the cross-fade band as meshes
// squashed towards a camera-facing plane, far trees as quads textured from
// the imposter texture, one kept mesh per far leaf of the partition or one
// mesh for scattered far trees. It also hands the first four lights to the
// tree shaders.
class TreeRenderer
{
public:
    // The most scattered quads one mesh takes: beyond it 16-bit indices would
    // wrap, and a mesh holds at most 65535 vertices.
    static constexpr int kMaxScatteredQuads = static_cast<int>(Mesh::kMaxVertexCount / 4);

    TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    void Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance, float treeDistance,
                float crossFadeLength, int fullTreeLimit, int layer);
    // Without imposters nothing is drawn beyond the billboard distance; the
    // billboard distance is at most the tree distance, the cross-fade fits
    // between them. Returns the billboard distance kept.
    float SetDistances(float billboardDistance, float treeDistance, float crossFadeLength, bool imposters);
    // This frame's mesh trees (nearest last, at most fullTreeLimit), the far
    // leaves drawn whole, and into scattered the other far trees, farthest
    // first, by the distances last set.
    void CullTrees(const Vector3f& cameraPosition, const Plane planes[6], int fullTreeLimit,
                   std::vector<TreeInstance>& scattered);
    void ReloadTrees();
    void InjectTree(const TreeInstance& tree);
    void InvalidateImposters();
    void Cleanup();

    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    // Four vertices per tree (position, colour, uv0, uv1) and bounds; with
    // indices, two triangles per tree in list order.
    void BuildBillboardMesh(Mesh& mesh, const std::vector<TreeInstance>& trees, bool withIndices) const;
    // Rewrites the node's quads so that the side facing away from sector is drawn first.
    static void SortBillboardMesh(TreeBinaryTree& node, int sector);
    // Which of the nine cells around a box, by x and z, a camera is in; 4 inside.
    static int SectorOf(const AABB& bounds, const Vector3f& camera);

    bool IsInert() const { return m_Database == nullptr; }
    const TreeBinaryTree* GetRoot() const { return m_Root.get(); }
    const ImposterRenderTexture* GetImposter() const { return m_Imposter.get(); }
    Material* GetBillboardMaterial() const { return m_BillboardMaterial; }
    float GetSqrBillboardStart() const { return m_SqrBillboardStart; }
    float GetSqrTreeDistance() const { return m_SqrTreeDistance; }
    float GetCrossFadeLength() const { return m_CrossFadeLength; }
    const std::vector<TreeInstance>& GetFullTrees() const { return m_FullTrees; }
    const std::vector<TreeBinaryTree*>& GetVisibleBillboardNodes() const { return m_VisibleBillboardNodes; }
    Mesh* GetDynamicBillboardMesh() const { return m_DynamicBillboardMesh; }
    const MaterialPropertyBlock& GetPropertyBlock() const { return m_PropertyBlock; }

private:
    TreePlacement Placement() const;
    void CullNode(TreeBinaryTree& node, const Plane planes[6], std::vector<TreeInstance>& scattered,
                  const Vector3f& cameraPosition);
    void UpdateBillboardMesh(TreeBinaryTree& node);
    void SetBillboardCameraProperties(const Vector3f& cameraPosition);
    void SubmitBillboardMesh(Mesh* mesh, Camera& camera, int layer);
    void RenderMeshTrees(Camera& camera, float billboardDistance, float crossFade, int layer);
    void ApplyLights(const std::vector<Light*>& lights) const;

    MaterialPropertyBlock m_PropertyBlock;
    TreeDatabase* m_Database = nullptr;
    Material* m_BillboardMaterial = nullptr;
    Vector3f m_TerrainSize;
    Vector3f m_Position;
    std::unique_ptr<TreeBinaryTree> m_Root;
    float m_SqrTreeDistance = 0.0f;
    float m_SqrBillboardStart = 0.0f;
    float m_CrossFadeLength = 0.0f;
    float m_SqrCrossFadeEnd = 0.0f;
    int m_LightmapIndex = -1;
    Mesh* m_DynamicBillboardMesh = nullptr;
    std::vector<TreeInstance> m_FullTrees;
    std::vector<TreeBinaryTree*> m_VisibleBillboardNodes;
    std::unique_ptr<ImposterRenderTexture> m_Imposter;
};
