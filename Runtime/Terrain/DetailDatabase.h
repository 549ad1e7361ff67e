#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Utilities/XorShiftRandom.h"

class Mesh;

class TerrainData;

// One square of detail objects: the layers present and how many of each
// there are per sample.
struct DetailPatch
{
    static const char* GetTypeString() { return "DetailPatch"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    AABB bounds;
    // Its mesh must be rebuilt; never stored.
    bool dirty = false;
    // Byte arrays pad themselves to four bytes when stored.
    std::vector<std::uint8_t> layerIndices;
    std::vector<std::uint8_t> numberOfObjects;
};

struct DetailPrototype
{
    static const char* GetTypeString() { return "DetailPrototype"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    PPtr<GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBAf healthyColor{67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f};
    ColorRGBAf dryColor{205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f};
    float lightmapFactor = 1.0f;
    int renderMode = 2;
    int usePrototypeMesh = 0;

    // Geometry of one instance, prepared by RefreshPrototypes (uvs already
    // inside the atlas); empty when the prototype could not be prepared.
    // Never stored.
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<std::uint16_t> triangles;
};

enum DetailRenderMode
{
    kDetailBillboard = 0, // camera-facing textured quads that wave
    kDetailMeshLit = 1,   // prototype meshes lit with their own normals
    kDetailMeshGrass = 2, // prototype meshes that wave, lit with the terrain normal
    kDetailRenderModeCount = 3
};

// Grass and detail meshes in patches, with the waving-grass settings. Its
// stored form also carries the tree database's two lists. Patch (x, y) is
// m_Patches[y * m_PatchCount + x]; terrain cell (x, y) lies in patch
// (x / S, y / S) with S = m_PatchSamples cells a side. A patch keeps, per
// layer slot k, S x S counts: cell (cx, cy) at k * S * S + cy * S + cx.
class DetailDatabase
{
public:
    static const char* GetTypeString() { return "DetailDatabase"; }
    static constexpr int kMaxPatchCount = 10000;
    static constexpr int kMinPatchSamples = 8;
    static constexpr int kMaxPatchSamples = 1000;
    static constexpr int kMaxAtlasSize = 2048;
    static constexpr int kMaxMeshVertices = 50000;

    DetailDatabase(TerrainData* owner, TreeDatabase* trees) : m_TerrainData(owner), m_TreeDatabase(trees) {}
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    TerrainData* GetTerrainData() const { return m_TerrainData; }
    std::vector<DetailPatch>& GetPatches() { return m_Patches; }
    std::vector<DetailPrototype>& GetDetailPrototypes() { return m_DetailPrototypes; }
    std::vector<PPtr<Texture2D>>& GetPreloadTextureAtlasData() { return m_PreloadTextureAtlasData; }
    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }
    const ColorRGBAf& GetWavingGrassTint() const { return m_WavingGrassTint; }
    float GetWavingGrassStrength() const { return m_WavingGrassStrength; }
    float GetWavingGrassAmount() const { return m_WavingGrassAmount; }
    float GetWavingGrassSpeed() const { return m_WavingGrassSpeed; }
    void SetWavingGrassTint(const ColorRGBAf& tint) { m_WavingGrassTint = tint; }
    void SetWavingGrassStrength(float strength) { m_WavingGrassStrength = strength; }
    void SetWavingGrassAmount(float amount) { m_WavingGrassAmount = amount; }
    void SetWavingGrassSpeed(float speed) { m_WavingGrassSpeed = speed; }

    const std::vector<DetailPrototype>& GetDetailPrototypes() const { return m_DetailPrototypes; }
    const std::vector<DetailPatch>& GetPatches() const { return m_Patches; }
    Texture2D* GetAtlasTexture() const { return m_AtlasTexture; }

    // The prototypes and the atlas are rebuilt before their next use.
    void SetDirty() { m_IsPrototypesDirty = true; }
    bool IsPrototypesDirty() const { return m_IsPrototypesDirty; }
    void UpdateIfDirty();

    // Empties every patch: resolution / perPatch patches a side (at most
    // 10000), perPatch cells each (clamped to 8..1000). A perPatch of 0
    // is refused with an error and leaves no patches.
    void SetDetailResolution(int resolution, int resolutionPerPatch);
    // Writes one layer's counts (clamped to 0..255) for terrain cells
    // map[(y - yBase) * width + (x - xBase)], then tells the users (16)
    // while the changed patches are marked dirty.
    void SetLayers(int xBase, int yBase, int width, int height, int layer, const int* map);
    // Reads one layer's counts in the same layout; entries of patches
    // without the layer are left as they are.
    void GetLayer(int xBase, int yBase, int width, int height, int layer, int* map) const;
    // How many prototypes the patches of the region use; their indices in
    // ascending order go to out when it is given.
    int GetSupportedLayers(int xBase, int yBase, int width, int height, int* out) const;
    void ResetDirtyDetails();
    void RemoveDetailPrototype(int index);
    // Replaces the prototypes, prepares them and tells the users (8).
    void SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes);
    // Prepares every prototype's geometry and packs their textures into the atlas.
    void RefreshPrototypes();
    // On the loading thread: the atlas packed from the stored texture list,
    // registered by the next refresh.
    void SetupPreloadedAtlas();
    bool IsPatchEmpty(int x, int y) const;
    bool IsPatchDirty(int x, int y) const;

    // One mesh of every instance of one render mode in patch (x, y), or null
    // when there is none; the caller owns it. Deterministic: every cell
    // reseeds the generator.
    Mesh* CreatePatchMesh(int x, int y, const Vector3f& terrainSize, int lightmapIndex, int renderMode, float density);
    struct PatchGeometryCount
    {
        int vertices = 0;
        int indices = 0;
    };
    PatchGeometryCount CountPatchGeometry(const DetailPatch& patch, int renderMode, float density) const;
    void GeneratePatchMesh(Mesh& mesh, int x, int y, const Vector3f& terrainSize, int renderMode, float density,
                           const PatchGeometryCount& count);

private:
    // Patches and their local cell ranges touched by a terrain-cell rectangle.
    struct PatchRange
    {
        int x;
        int y;
        int x0;
        int y0;
        int x1;
        int y1;
    };
    template <class Visit> void ForEachPatchIn(int xBase, int yBase, int width, int height, const Visit& visit) const;
    // The slot of layer in the patch, added with zero counts when absent.
    int AddLayerIndex(DetailPatch& patch, int layer) const;
    void RemoveLayerIndex(DetailPatch& patch, int slot) const;
    void SetupPrototypeMeshes(std::vector<Texture2D*>& textures);
    static void PrototypeFailed(DetailPrototype& prototype, const std::string& message);
    void MapUVsIntoAtlas(const std::vector<Rectf>& rects);
    // Whether the slot's prototype exists and is drawn in renderMode with some geometry.
    const DetailPrototype* SlotPrototype(const DetailPatch& patch, std::size_t slot, int renderMode) const;
    int CellInstances(int count, int cx, int cy, float density, int vertexTotal, int prototypeVertices) const;

    TerrainData* m_TerrainData;
    TreeDatabase* m_TreeDatabase;
    bool m_IsPrototypesDirty = true;
    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    int m_PatchCount = 0;
    int m_PatchSamples = 8;
    std::vector<Vector3f> m_RandomRotations;
    ColorRGBAf m_WavingGrassTint{0.7f, 0.6f, 0.5f, 0.0f};
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;
    Texture2D* m_AtlasTexture = nullptr;
    std::vector<Rectf> m_AtlasRects;
    XorShiftRandom m_Random{0};
};

template <class TransferFunction> void DetailPatch::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(bounds, "bounds");
    transfer.Transfer(layerIndices, "layerIndices");
    transfer.Transfer(numberOfObjects, "numberOfObjects");
}

template <class TransferFunction> void DetailPrototype::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(prototype, "prototype");
    transfer.Transfer(prototypeTexture, "prototypeTexture");
    transfer.Transfer(minWidth, "minWidth");
    transfer.Transfer(maxWidth, "maxWidth");
    transfer.Transfer(minHeight, "minHeight");
    transfer.Transfer(maxHeight, "maxHeight");
    transfer.Transfer(noiseSpread, "noiseSpread");
    transfer.Transfer(bendFactor, "bendFactor");
    transfer.Transfer(healthyColor, "healthyColor");
    transfer.Transfer(dryColor, "dryColor");
    transfer.Transfer(lightmapFactor, "lightmapFactor");
    transfer.Transfer(renderMode, "renderMode");
    transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
}

template <class TransferFunction> void DetailDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Patches, "m_Patches");
    transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
    transfer.Transfer(m_PatchCount, "m_PatchCount");
    transfer.Transfer(m_PatchSamples, "m_PatchSamples");
    transfer.Transfer(m_RandomRotations, "m_RandomRotations");
    transfer.Transfer(m_WavingGrassTint, "WavingGrassTint");
    transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
    transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
    transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
    transfer.Transfer(m_TreeDatabase->GetInstances(), "m_TreeInstances");
    transfer.Transfer(m_TreeDatabase->GetTreePrototypes(), "m_TreePrototypes");
    transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
}
