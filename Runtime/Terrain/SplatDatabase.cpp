/*
 * Keeps the list of alpha maps in step with the layer list and moves weights between the callers'
 * float arrays and the maps' channels. Changing the layers or a resolution bakes the base map at
 * once, while SetAlphamaps and CreateMissingAlphamaps only mark it dirty, leaving the bake to
 * RecalculateBasemapIfDirty. The alpha block calls share one pattern: check the rectangle, then
 * visit each map through a temporary block of colours.
 */
#include "Runtime/Terrain/SplatDatabase.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/ObjectError.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/CreateTexture2DObject.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr int kWrapClamp = 1;
// Fill for alpha map 0. The other maps are filled with kNoWeight, so the weights of a fresh
// terrain sum to 1 at each texel.
constexpr ColorRGBAf kFirstLayerOnly(1, 0, 0, 0);
constexpr ColorRGBAf kNoWeight(0, 0, 0, 0);

int ClampResolution(int resolution)
{
    return std::clamp(resolution, SplatDatabase::kMinResolution, SplatDatabase::kMaxResolution);
}

// Rounds up to whole maps: 0 layers need 0 maps, 4 need 1 and 5 need 2.
std::size_t AlphamapsFor(std::size_t layers) { return (layers + 3) / 4; }

// Returns a reference, so the same helper serves reading and writing. The channel must be below 4.
float& Channel(ColorRGBAf& color, std::size_t channel)
{
    float* channels[4] = {&color.r, &color.g, &color.b, &color.a};
    return *channels[channel];
}

// How many of alpha map `map`'s four channels carry layers.
std::size_t ChannelsUsed(std::size_t map, std::size_t layers) { return std::min<std::size_t>(4, layers - 4 * map); }

// A block of alpha texels read from or written to one alpha map, and its
// exchange with the [texel, layer] float layout of the callers.
class AlphamapBlock
{
public:
    AlphamapBlock(int width, int height) : m_Colors(kMemTerrain)
    {
        m_Colors.SetSizeFilled(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), ColorRGBAf());
    }
    ColorRGBAf* Colors() { return m_Colors.data(); }
    void Clear() { std::fill(m_Colors.begin(), m_Colors.end(), ColorRGBAf()); }

    // Fills only this map's layers in out, so one call per map completes the array. With 5 layers,
    // map 1 has one channel, and its texel 2 goes to out[2 * 5 + 4] = out[14].
    void CopyWeightsOut(std::size_t map, std::size_t layers, float* out)
    {
        for (std::size_t texel = 0; texel < m_Colors.size(); ++texel)
            for (std::size_t c = 0; c < ChannelsUsed(map, layers); ++c)
                out[texel * layers + 4 * map + c] = Channel(m_Colors[texel], c);
    }
    // Channels that carry no layer keep what the block held before, which is why SetAlphamaps
    // clears it first.
    void CopyWeightsIn(std::size_t map, std::size_t layers, const float* values)
    {
        for (std::size_t texel = 0; texel < m_Colors.size(); ++texel)
            for (std::size_t c = 0; c < ChannelsUsed(map, layers); ++c)
                Channel(m_Colors[texel], c) = values[texel * layers + 4 * map + c];
    }

private:
    dynamic_array<ColorRGBAf> m_Colors;
};
} // namespace

SplatDatabase::~SplatDatabase()
{
    if (m_BaseMap != nullptr)
        DestroySingleObject(m_BaseMap);
    // Alphamaps made at run time belong to this terrain alone; those loaded
    // from a file go when their file is unloaded.
    for (const PPtr<Texture2D>& alphamap : m_AlphaTextures)
    {
        Object* texture = LookUpLoadedObject(alphamap.GetInstanceID());
        if (texture != nullptr && !texture->IsPersistent())
            DestroySingleObject(texture);
    }
}

Texture2D* SplatDatabase::GetAlphamapTexture(int index) const
{
    // The negative test comes first, because the cast would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= m_AlphaTextures.size())
        return nullptr;
    return m_AlphaTextures[static_cast<std::size_t>(index)].Resolve();
}

bool SplatDatabase::RecalculateBasemapIfDirty()
{
    if (!m_BaseMapDirty)
        return false;
    GenerateBasemap(true);
    return true;
}

// Only grows the list; surplus maps are removed in SetSplatPrototypes.
void SplatDatabase::PadAlphaTextures()
{
    const std::size_t needed = AlphamapsFor(m_Splats.size());
    if (m_AlphaTextures.size() < needed)
        m_AlphaTextures.resize(needed);
}

void SplatDatabase::ResetAlphamap(Texture2D& alphamap, const ColorRGBAf& fill) const
{
    // Reads m_AlphamapResolution, so a caller changing the resolution must store it first. If the
    // resize fails, nothing is filled.
    if (!alphamap.Resize(m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, true))
        return;
    ImageView image;
    if (!alphamap.GetImageView(image, 0, 0))
    {
        QUORVA_OBJECT_ERROR("Unable to retrieve image reference", m_TerrainData);
        return;
    }
    // ARGB32 keeps its bytes a, r, g, b.
    const ColorRGBA32 bytes = ColorRGBABytes::FromColorRGBA(fill);
    const std::uint8_t texel[4] = {bytes.a, bytes.r, bytes.g, bytes.b};
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        std::uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < image.GetWidth(); ++x)
            std::copy(texel, texel + 4, row + 4 * x);
    }
    alphamap.Apply(true, false);
}

Texture2D* SplatDatabase::CreateAlphamap(const ColorRGBAf& fill)
{
    Texture2D* alphamap = CreateTexture2DObject(kDefaultAwakeFromLoad, kMemTexture);
    alphamap->SetWrapMode(kWrapClamp);
    ResetAlphamap(*alphamap, fill);
    alphamap->SetName(("SplatAlpha " + std::to_string(m_AlphaTextures.size())).c_str());
    return alphamap;
}

void SplatDatabase::CreateMissingAlphamaps(int awakeMode)
{
    if ((awakeMode & kAwakeAfterThreadAwake) != 0)
        return;
    // Padding first makes every index in the loop below valid, even when the stored list was short
    // or empty.
    PadAlphaTextures();
    for (std::size_t i = 0; i < AlphamapsFor(m_Splats.size()); ++i)
        if (m_AlphaTextures[i].Resolve() == nullptr)
            m_AlphaTextures[i] = CreateAlphamap(i == 0 ? kFirstLayerOnly : kNoWeight);
    m_BaseMapDirty = true;
}

void SplatDatabase::SetSplatPrototypes(const std::vector<SplatPrototype>& splats)
{
    const std::size_t needed = AlphamapsFor(splats.size());
    // Existing maps keep their weights. Going from 3 to 9 layers adds maps 1 and 2 with no weight,
    // so the terrain looks the same until the new layers are painted; only a map added to an empty
    // list gives layer 0 full weight.
    while (m_AlphaTextures.size() < needed)
    {
        Texture2D* alphamap = CreateAlphamap(m_AlphaTextures.empty() ? kFirstLayerOnly : kNoWeight);
        m_AlphaTextures.emplace_back(alphamap);
    }
    // Surplus textures are destroyed before the resize drops the references to them.
    for (std::size_t i = needed; i < m_AlphaTextures.size(); ++i)
        if (Texture2D* surplus = m_AlphaTextures[i].Resolve())
            DestroySingleObject(surplus);
    m_AlphaTextures.resize(needed);
    // The layers must be stored and the maps matched to them before the bake, which reads both.
    m_Splats = splats;
    GenerateBasemap(true);
}

void SplatDatabase::SetAlphamapResolution(int resolution)
{
    m_AlphamapResolution = ClampResolution(resolution);
    for (std::size_t i = 0; i < m_AlphaTextures.size(); ++i)
        if (Texture2D* alphamap = m_AlphaTextures[i].Resolve())
            ResetAlphamap(*alphamap, i == 0 ? kFirstLayerOnly : kNoWeight);
    GenerateBasemap(true);
}

void SplatDatabase::SetBaseMapResolution(int resolution)
{
    // The stored size no longer matches the old texture, which makes the bake resize it.
    m_BaseMapResolution = ClampResolution(resolution);
    GenerateBasemap(true);
}

bool SplatDatabase::IsInsideAlphamaps(int x, int y, int width, int height) const
{
    const int side = m_AlphamapResolution;
    // Subtracting from the side avoids the overflow that x + width could have, and the sign tests
    // run first, so the subtraction cannot overflow either. With a side of 512 and a width of 16,
    // x may be at most 496. An empty rectangle passes.
    if (width >= 0 && height >= 0 && x >= 0 && y >= 0 && x <= side - width && y <= side - height)
        return true;
    QUORVA_OBJECT_ERROR("Trying to access out-of-bounds alphamap information.", m_TerrainData);
    return false;
}

bool SplatDatabase::GetAlphamaps(int x, int y, int width, int height, float* out) const
{
    if (!IsInsideAlphamaps(x, y, width, height))
        return false;
    const std::size_t layers = m_Splats.size();
    AlphamapBlock block(width, height);
    for (std::size_t map = 0; map < AlphamapsFor(layers); ++map)
    {
        const Texture2D* alphamap = GetAlphamapTexture(static_cast<int>(map));
        if (alphamap == nullptr)
            QUORVA_OBJECT_ERROR("splatdatabase alphamap " + std::to_string(map) + " is null", m_TerrainData);
        // A missing map does not end the read. Clearing gives its layers the block's default
        // values instead of repeating the previous map's weights.
        block.Clear();
        if (alphamap != nullptr)
            alphamap->GetPixels(x, y, width, height, 0, block.Colors());
        block.CopyWeightsOut(map, layers, out);
    }
    return true;
}

bool SplatDatabase::SetAlphamaps(int x, int y, int width, int height, const float* values)
{
    if (!IsInsideAlphamaps(x, y, width, height))
        return false;
    const std::size_t layers = m_Splats.size();
    AlphamapBlock block(width, height);
    for (std::size_t map = 0; map < AlphamapsFor(layers); ++map)
    {
        Texture2D* alphamap = GetAlphamapTexture(static_cast<int>(map));
        if (alphamap == nullptr)
        {
            QUORVA_OBJECT_ERROR("splatdatabase alphamap " + std::to_string(map) + " is null", m_TerrainData);
            // The weights for this map's layers are dropped, but the other maps are still written
            // and the call returns true.
            continue;
        }
        // Without this, the last map's unused channels would take over the previous map's weights:
        // with 5 layers, g, b and a of map 1 would hold layers 1 to 3.
        block.Clear();
        block.CopyWeightsIn(map, layers, values);
        alphamap->SetPixels(x, y, width, height, width * height, block.Colors(), 0);
        alphamap->Apply(true, false);
    }
    // Only marked, so that several edits in a row can share one bake.
    m_BaseMapDirty = true;
    return true;
}
