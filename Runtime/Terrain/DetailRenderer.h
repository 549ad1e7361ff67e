#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Utilities/MemoryPoolAllocator.h"

class Camera;
class Material;
class Mesh;
class TerrainData;

// Draws the detail layers of one terrain for one camera per call: keeps a
// cache of patch meshes per render mode for the patches near the camera,
// culls them by distance and view, and queues each visible one as a
// one-frame renderer with the mode's material and this frame's waving and
// billboard parameters. A plain native object, made and deleted by the
// terrain's script. Main thread only.
class DetailRenderer
{
public:
    struct PatchRender
    {
        Mesh* mesh = nullptr; // owned; null when the patch has nothing of the mode
        bool visible = false;
        bool empty = false;
        bool initialized = false;
        int lastUsedFrame = 0;
        int x = 0;
        int y = 0;
    };
    // Key y * patch count + x; map nodes from the shared node pool.
    using PatchCache = std::map<int, PatchRender, std::less<int>, MemoryPoolAllocator<std::pair<const int, PatchRender>>>;
    static constexpr int kModeCount = 3;

    DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex);
    // Erases every cache entry with its mesh, and destroys the materials.
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    // Density is clamped to 0..1 and matters only when a patch's mesh is first made.
    void Render(Camera& camera, float viewDistance, int layer, float density);
    // Drops the cached meshes of patches whose layers changed.
    void ReloadDirtyDetails();
    void ReloadAllDetails();
    void Cleanup();

    // The cache entry of patch (x, y) for a mode, its mesh made on first use.
    PatchRender& GetPatch(int x, int y, int renderMode, float density);

    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = static_cast<std::uint8_t>(index); }
    const PatchCache& GetCache(int renderMode) const { return m_PatchCache[renderMode]; }
    Material* GetMaterial(int renderMode) const { return m_Materials[renderMode]; }
    float GetWaveTime() const { return m_WaveTime; }

private:
    Material* m_Materials[kModeCount] = {};
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize;
    std::uint8_t m_LightmapIndex;
    PatchCache m_PatchCache[kModeCount];
    Vector3f m_Position;
    int m_RenderFrame = 0;
    float m_WaveTime = 0;
};
