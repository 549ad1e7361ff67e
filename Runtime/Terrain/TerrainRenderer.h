#pragma once

#include <memory>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Terrain/SplatMaterials.h"

class Camera;
class Material;
class Mesh;
class TerrainData;

// Draws one terrain for a camera as patches of 17 x 17 vertices from the
// heightmap's patch quadtree, in three steps per camera: step 1 picks per
// region the coarsest patch whose error stays under the pixel tolerance,
// step 2 forces neighbouring patches (across neighbouring terrains too) to
// differ by at most one level, step 3 builds, refreshes and releases patch
// meshes, stitches edges that meet a coarser neighbour and queues one-frame
// renderers: near patches with the splat passes, far ones with the base map.
// A plain native object, made and deleted by the terrain's script; deleting
// it releases every patch mesh and material. Main thread only.
class TerrainRenderer
{
public:
    enum PatchState
    {
        kNotDrawn = 0,
        kSplit = 1,
        kDrawn = 2
    };

    struct Patch
    {
        Mesh* mesh = nullptr; // owned while the patch is drawn
        int edgeMask = -1;    // of the mesh's index list; -1 when none
        float error = 0;      // world units; +infinity while delayed
        int state = kNotDrawn;
        int previousState = kNotDrawn;
        int x = 0;
        int y = 0;
        int level = 0;
        AABB bounds;       // world box
        bool near = false; // drawn with the splat passes rather than the base map
    };

    TerrainRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex);
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    TerrainData* GetTerrainData() const;
    // Only stores it; ReloadAll follows.
    void SetTerrainData(PPtr<TerrainData> terrainData) { m_TerrainData = terrainData; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    // Not owned; null for none.
    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right, TerrainRenderer* bottom);
    TerrainRenderer* GetLeftNeighbor() const { return m_Left; }
    TerrainRenderer* GetTopNeighbor() const { return m_Top; }
    TerrainRenderer* GetRightNeighbor() const { return m_Right; }
    TerrainRenderer* GetBottomNeighbor() const { return m_Bottom; }

    // Selection. Neighbouring renderers run step 1 for the camera before any
    // of them runs step 2.
    void RenderStep1(Camera* camera, int maxLodLevel, float pixelError, float basemapDistance);
    void RenderStep2();
    void RenderStep3(Camera* camera, int layer, bool castShadows);

    // Releases every mesh and material and builds the patches anew for the terrain data's current heightmap.
    void ReloadAll();
    void ReloadBounds();
    void ReloadPrecomputedError();

    float GetLodFactor() const { return m_LodFactor; }
    const std::vector<Patch>& GetPatches() const { return m_Patches; }
    // The patch at (x, y, level), looked up across the neighbours when the
    // coordinates leave this terrain by one; null when there is none.
    const Patch* FindPatch(int x, int y, int level) const;

private:
    struct PatchRef
    {
        TerrainRenderer* renderer;
        Patch* patch;
    };

    int PatchIndex(int x, int y, int level) const;
    PatchRef Find(int x, int y, int level);
    PatchRef Neighbor(const PatchRef& patch, int direction);
    Patch* Parent(const Patch& patch);
    Patch* Child(const Patch& patch, int which);

    void BuildPatches();
    void ReleaseAllMeshes();
    static void ReleaseMesh(Patch& patch);
    void ReleaseMeshesBelow(const Patch& patch);
    bool IsNear(const Patch& patch) const;
    void ClearBelow(const Patch& patch);
    void Select(Patch& patch);
    static void Walk(const PatchRef& patch);
    static void Force(const PatchRef& patch);
    void Render(Patch& patch);
    int EdgeMask(Patch& patch);
    void BuildMesh(Patch& patch, int edgeMask);
    void QueueDraws(const Patch& patch);

    PPtr<TerrainData> m_TerrainData;
    TerrainRenderer* m_Left = nullptr;
    TerrainRenderer* m_Top = nullptr;
    TerrainRenderer* m_Right = nullptr;
    TerrainRenderer* m_Bottom = nullptr;
    std::vector<Patch> m_Patches;
    int m_Levels = 0;
    std::unique_ptr<SplatMaterials> m_SplatMaterials;
    Vector3f m_Position;
    int m_LightmapIndex = -1;

    // From the last step 1.
    Vector3f m_CameraPosition;
    int m_MaxLodLevel = 0;
    float m_LodFactor = 0;
    float m_BasemapDistanceSqr = 0;

    // From the last step 3.
    Camera* m_Camera = nullptr;
    int m_Layer = 0;
    bool m_CastShadows = false;
    Material* m_BasemapMaterial = nullptr;
    int m_PassCount = 0;
    Material* m_PassMaterials[SplatMaterials::kMaxPasses] = {};
};
