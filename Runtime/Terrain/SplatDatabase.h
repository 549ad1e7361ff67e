#pragma once

#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/SerializeUtility.h"

class TerrainData;

// One texture layer of a terrain: a tiling texture with its tile size and offset.
struct SplatPrototype
{
    static const char* GetTypeString() { return "SplatPrototype"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    PPtr<Texture2D> texture;
    Vector2f tileSize{15.0f, 15.0f};
    Vector2f tileOffset{0.0f, 0.0f};
};

// The terrain's texture layers and the alpha maps that weigh them, four
// layers to a map (r, g, b, a), and the base map baked from them. Layer s is
// weighted by channel s % 4 of alpha map s / 4. The alpha maps are texture
// objects of their own, referenced here; the base map belongs to the database.
class SplatDatabase
{
public:
    static const char* GetTypeString() { return "SplatDatabase"; }
    static constexpr int kMinResolution = 16;
    static constexpr int kMaxResolution = 2048;
    explicit SplatDatabase(TerrainData* owner) : m_TerrainData(owner) {}
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    TerrainData* GetTerrainData() const { return m_TerrainData; }
    std::vector<SplatPrototype>& GetSplatPrototypes() { return m_Splats; }
    const std::vector<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    std::vector<PPtr<Texture2D>>& GetAlphaTextures() { return m_AlphaTextures; }
    int GetSplatCount() const { return static_cast<int>(m_Splats.size()); }
    // Null for an index outside the list or a map that does not resolve.
    Texture2D* GetAlphamapTexture(int index) const;
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }
    Texture2D* GetBasemap() const { return m_BaseMap; }
    void SetBasemapDirty(bool dirty) { m_BaseMapDirty = dirty; }
    bool IsBasemapDirty() const { return m_BaseMapDirty; }
    // Regenerates and registers the base map when it is dirty; whether it did.
    bool RecalculateBasemapIfDirty();

    // Grows or shrinks the alpha maps to one per started group of four
    // layers (surplus maps are destroyed), then bakes the base map.
    void SetSplatPrototypes(const std::vector<SplatPrototype>& splats);
    // Clamped to 16..2048. Every alpha map is resized and reset: layer 0
    // weighs 1 everywhere, the others 0.
    void SetAlphamapResolution(int resolution);
    // Clamped to 16..2048; bakes the base map again.
    void SetBaseMapResolution(int resolution);
    // out[(j * width + i) * layers + s] = weight of layer s at alpha texel
    // (x + i, y + j), 0 to 1. A rectangle with a negative size or outside the
    // alpha maps is refused with an error.
    bool GetAlphamaps(int x, int y, int width, int height, float* out) const;
    // Writes weights in the same layout and marks the base map dirty;
    // refused like GetAlphamaps, with nothing changed.
    bool SetAlphamaps(int x, int y, int width, int height, const float* values);
    // Without awake bit 2 (the loading thread did its part), makes every
    // alpha map that does not resolve and marks the base map dirty.
    void CreateMissingAlphamaps(int awakeMode);
    // Bakes the blend of all layers into the base map. Without registration
    // it touches only the database and its base map, so the loading thread
    // may run it.
    void GenerateBasemap(bool registerTexture);
    // Gives a base map baked on the loading thread its instance ID and uploads it.
    void RegisterBasemap();
    // A stored list shorter than one map per started group of four layers
    // gets null entries, which the missing alpha maps then fill.
    void PadAlphaTextures();

private:
    // A new alpha map of the current resolution filled with one colour.
    Texture2D* CreateAlphamap(const ColorRGBAf& fill);
    void ResetAlphamap(Texture2D& alphamap, const ColorRGBAf& fill) const;
    bool IsInsideAlphamaps(int x, int y, int width, int height) const;
    // Sized and laid out for a bake: R x R, RGBA32, with mip maps.
    Texture2D& PrepareBasemapTexture();

    TerrainData* m_TerrainData;
    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    Texture2D* m_BaseMap = nullptr;
    int m_AlphamapResolution = 512;
    int m_BaseMapResolution = 512;
    bool m_BaseMapDirty = true;
};

template <class TransferFunction> void SplatPrototype::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(tileSize, "tileSize");
    transfer.Transfer(tileOffset, "tileOffset");
}

template <class TransferFunction> void SplatDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Splats, "m_Splats");
    transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
    transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
    transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
}
