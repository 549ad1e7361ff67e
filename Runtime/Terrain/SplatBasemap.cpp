// The base map: one low-resolution bake of the blend of all splat layers,
// which the terrain draws far away. Baked in 16.16 fixed point from a mip
// level of each layer chosen so that about one texel falls on each base-map
// texel, so that it stays cheap enough to redo whenever layers change.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectError.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr int kWrapClamp = 1;
constexpr int kHiddenAndNotSaved = 13;
constexpr float kFixedOne = 65536.0f;

// Truncated to an int, saturated: degenerate tile sizes give infinite
// steps, which must not reach a plain integer conversion.
std::int32_t SaturatingInt(float value)
{
    constexpr float kLimit = 2147483520.0f; // the largest float below 2^31
    // NaN needs its own test because clamp would pass it through to the cast.
    return std::isnan(value) ? 0 : static_cast<std::int32_t>(std::clamp(value, -kLimit, kLimit));
}

// Walks one layer's texels across the base map in 16.16 fixed point,
// wrapping at the level's size.
struct LayerSampler
{
    std::vector<ColorRGBA32> texels;
    std::uint32_t width = 1;
    // The masks are the level's size in 16.16 minus one. An AND never exceeds its mask, so the
    // integer part stays inside the level; for a power-of-two size it equals a true modulo. The
    // defaults of 0 pin the sampler to texel 0.
    std::uint32_t maskU = 0;
    std::uint32_t maskV = 0;
    std::uint32_t stepU = 0;
    std::uint32_t stepV = 0;
    std::uint32_t startU = 0;
    std::uint32_t u = 0;
    std::uint32_t v = 0;
    std::uint32_t row = 0;

    // Call once per base-map row, before that row's NextTexel calls. Starting half a step in
    // samples at the middle of each base-map texel, and the texel row stays fixed until EndRow
    // moves v.
    void BeginRow()
    {
        u = (startU + stepU / 2) & maskU;
        row = (v >> 16) * width;
    }
    const ColorRGBA32& NextTexel()
    {
        const ColorRGBA32& texel = texels[row + (u >> 16)];
        u = (u + stepU) & maskU;
        return texel;
    }
    void EndRow() { v = (v + stepV) & maskV; }
};

// The mip level with about one texel per base-map texel: a texture smaller
// than the base-map span of one tile (quotient 0) takes level 0.
int ChooseMipLevel(const Texture2D& texture, int texelsPerTileX, int texelsPerTileZ)
{
    // Each mip level has a quarter of the texels of the one before, so half the log2 of the area
    // ratio is the level. A 1024 x 1024 texture whose tile spans 7 x 7 base-map texels gives
    // 1048576 / 49 = 21399, then 7.19, so level 7, which is 8 x 8.
    const long long quotient = static_cast<long long>(texture.GetDataWidth()) * texture.GetDataHeight() /
                               (static_cast<long long>(texelsPerTileX) * texelsPerTileZ);
    const int level = quotient > 0 ? static_cast<int>(0.5 * std::log2(static_cast<double>(quotient))) : 0;
    return std::clamp(level, 0, std::max(texture.GetMipmapCount() - 1, 0));
}

// Prepares one layer's walk: picks the mip level, copies its texels, then turns tile size and
// offset into fixed-point steps and starts. The sampler owns its copy, so the bake no longer needs
// the texture.
LayerSampler MakeSampler(const SplatPrototype& splat, int layer, const Vector3f& size, int resolution,
                         const TerrainData* context)
{
    LayerSampler sampler;
    const Texture2D* texture = splat.texture.Resolve();
    if (texture == nullptr)
    {
        QUORVA_OBJECT_ERROR("Terrain splat " + std::to_string(layer) + " is null.", context);
        // One white texel stands in for the missing texture. The masks are still 0, so every
        // NextTexel returns it and the layer keeps its weight in the blend.
        sampler.texels.assign(1, ColorRGBA32(255, 255, 255, 255));
        return sampler;
    }
    const float R = static_cast<float>(resolution);
    const float tilesX = size.x / splat.tileSize.x;
    const float tilesZ = size.z / splat.tileSize.y;
    // At least 1, since ChooseMipLevel divides by the product of the two spans; a tile narrower
    // than one base-map texel would otherwise give 0.
    const int texelsPerTileX = std::max(SaturatingInt(R / tilesX), 1);
    const int texelsPerTileZ = std::max(SaturatingInt(R / tilesZ), 1);
    const int level = ChooseMipLevel(*texture, texelsPerTileX, texelsPerTileZ);
    // The size the level's pixel read gives.
    const int w = std::max(texture->GetDataWidth() >> level, 1);
    // The shift can reach 0 on the short side of a texture that is not square: 256 x 16 at level 6
    // gives 4 x 0, which becomes 4 x 1.
    const int h = std::max(texture->GetDataHeight() >> level, 1);
    sampler.texels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (!texture->GetPixels32(level, sampler.texels.data()))
    {
        QUORVA_OBJECT_ERROR("Failed to get pixels of splat texture", context);
        std::fill(sampler.texels.begin(), sampler.texels.end(), ColorRGBA32());
    }
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    sampler.width = static_cast<std::uint32_t>(w);
    sampler.maskU = (static_cast<std::uint32_t>(w) << 16) - 1;
    sampler.maskV = (static_cast<std::uint32_t>(h) << 16) - 1;
    // Texels per base-map texel. With a terrain 1000 wide, tiles of 15, R = 512 and a level 8
    // wide, 8 * 66.67 / 512 is about 1.04 texels, stored as 68266.
    sampler.stepU = static_cast<std::uint32_t>(SaturatingInt(fw * tilesX / R * kFixedOne));
    sampler.stepV = static_cast<std::uint32_t>(SaturatingInt(fh * tilesZ / R * kFixedOne));
    // The terrain size cancels out, leaving offset / tile size * level width. A negative start
    // wraps through the unsigned cast and the mask: an offset of -3.75 with tiles of 15 on a level
    // 4 wide is -1 texel, which lands on texel 3.
    sampler.startU = static_cast<std::uint32_t>(SaturatingInt(splat.tileOffset.x / size.x * tilesX * fw * kFixedOne));
    const auto startV = static_cast<std::uint32_t>(SaturatingInt(splat.tileOffset.y / size.z * tilesZ * fh * kFixedOne));
    // The half step is added once here, as EndRow carries v from row to row, while BeginRow sets u
    // afresh.
    sampler.v = (startV + sampler.stepV / 2) & sampler.maskV;
    return sampler;
}

// n weights per alpha texel, in layer order: weights[(row * A + column) * n + s].
std::vector<std::uint8_t> ReadWeights(const SplatDatabase& database, int resolution, const TerrainData* context)
{
    const std::size_t layers = database.GetSplatPrototypes().size();
    const std::size_t side = static_cast<std::size_t>(resolution);
    // Weights start at 0, so the layers of a map that is null or cannot be read drop out of the
    // blend.
    std::vector<std::uint8_t> weights(side * side * layers, 0);
    std::vector<ColorRGBA32> texels;
    for (std::size_t map = 0; map < (layers + 3) / 4; ++map)
    {
        const Texture2D* alphamap = database.GetAlphamapTexture(static_cast<int>(map));
        if (alphamap == nullptr)
        {
            QUORVA_OBJECT_ERROR("splatdatabase alphamap " + std::to_string(map) + " is null", context);
            continue;
        }
        // A stored map of another size is sampled to the database's resolution.
        const std::size_t mapWidth = static_cast<std::size_t>(std::max(alphamap->GetDataWidth(), 1));
        const std::size_t mapHeight = static_cast<std::size_t>(std::max(alphamap->GetDataHeight(), 1));
        texels.assign(mapWidth * mapHeight, ColorRGBA32());
        if (!alphamap->GetPixels32(0, texels.data()))
            continue;
        // The last map may be partly used: with 6 layers, map 1 fills 2 channels. Writing all four
        // would run into the next texel's weights.
        const std::size_t channels = std::min<std::size_t>(4, layers - 4 * map);
        for (std::size_t row = 0; row < side; ++row)
        {
            for (std::size_t column = 0; column < side; ++column)
            {
                // Evaluated left to right, so the row is scaled and truncated before it is
                // multiplied by the map's width. With a map 256 high and a side of 512, row 511
                // reads map row 255.
                const ColorRGBA32& texel = texels[row * mapHeight / side * mapWidth + column * mapWidth / side];
                const std::uint8_t bytes[4] = {texel.r, texel.g, texel.b, texel.a};
                for (std::size_t c = 0; c < channels; ++c)
                    weights[(row * side + column) * layers + 4 * map + c] = bytes[c];
            }
        }
    }
    return weights;
}

// Fills the image row by row, summing every layer's texel times its weight. It needs at least one
// layer, because it takes the address of an entry in the weight table.
void BakeLayers(const SplatDatabase& database, const TerrainData* context, const ImageView& image)
{
    const std::vector<SplatPrototype>& splats = database.GetSplatPrototypes();
    const int R = database.GetBaseMapResolution();
    const int A = database.GetAlphamapResolution();
    const Vector3f size = context != nullptr ? context->GetHeightmap().GetSize() : Vector3f(1, 1, 1);
    std::vector<LayerSampler> samplers;
    samplers.reserve(splats.size());
    for (std::size_t layer = 0; layer < splats.size(); ++layer)
        samplers.push_back(MakeSampler(splats[layer], static_cast<int>(layer), size, R, context));
    const std::vector<std::uint8_t> weights = ReadWeights(database, A, context);
    const std::size_t layers = splats.size();
    // Alpha texels per base-map texel in 16.16, rounded down so that the last row and column stay
    // below A. For A = 512 and R = 2048 the step is 16384, and y = 2047 reads alpha row 511.
    const std::uint32_t stepA = (static_cast<std::uint32_t>(A) << 16) / static_cast<std::uint32_t>(R);
    for (int y = 0; y < R; ++y)
    {
        for (LayerSampler& sampler : samplers)
            sampler.BeginRow();
        const std::size_t alphaRow = (static_cast<std::uint32_t>(y) * stepA) >> 16;
        std::uint8_t* out = image.GetRowPtr(y);
        for (int x = 0; x < R; ++x)
        {
            const std::size_t alphaColumn = (static_cast<std::uint32_t>(x) * stepA) >> 16;
            const std::uint8_t* weight = &weights[(alphaRow * static_cast<std::size_t>(A) + alphaColumn) * layers];
            // Per channel, saturated: weights that sum above 255 must not
            // carry into the next channel.
            unsigned r = 0;
            unsigned g = 0;
            unsigned b = 0;
            for (std::size_t s = 0; s < layers; ++s)
            {
                // Fetched even where the weight is 0, because the call also moves the sampler on
                // to the next column.
                const ColorRGBA32& texel = samplers[s].NextTexel();
                // The shift divides by 256, so a channel of 255 at weight 255 adds 65025 >> 8 =
                // 254.
                r += (texel.r * weight[s]) >> 8;
                g += (texel.g * weight[s]) >> 8;
                b += (texel.b * weight[s]) >> 8;
            }
            out[4 * x + 0] = static_cast<std::uint8_t>(std::min(r, 255u));
            out[4 * x + 1] = static_cast<std::uint8_t>(std::min(g, 255u));
            out[4 * x + 2] = static_cast<std::uint8_t>(std::min(b, 255u));
            out[4 * x + 3] = 0;
        }
        for (LayerSampler& sampler : samplers)
            sampler.EndRow();
    }
}

// One layer with a nonzero stored colour space is enough to mark the whole base map; layers
// without a texture do not count.
bool AnyLayerInGammaSpace(const std::vector<SplatPrototype>& splats)
{
    return std::any_of(splats.begin(), splats.end(), [](const SplatPrototype& splat) {
        const Texture2D* texture = splat.texture.Resolve();
        return texture != nullptr && texture->GetStoredColorSpace() != 0;
    });
}
} // namespace

// Keeps the existing texture object and resizes it only when its size, format or mip maps differ,
// so pointers to the base map outlive a new bake.
Texture2D& SplatDatabase::PrepareBasemapTexture()
{
    const int R = m_BaseMapResolution;
    if (m_BaseMap == nullptr)
    {
        // Registered later, on the main thread.
        m_BaseMap = static_cast<Texture2D*>(CreateObjectOfClass<Texture2D>(kMemTexture, kCreateObjectDefault));
        m_BaseMap->Reset();
        m_BaseMap->InitTexture(R, R, kTexFormatRGBA32, Texture2D::kInitMipMaps | Texture2D::kInitKeepDeviceTextures, 1);
    }
    else if (m_BaseMap->GetDataWidth() != R || m_BaseMap->GetDataHeight() != R ||
             m_BaseMap->GetTextureFormat() != kTexFormatRGBA32 || !m_BaseMap->HasMipMap())
    {
        m_BaseMap->Resize(R, R, kTexFormatRGBA32, true);
    }
    return *m_BaseMap;
}

void SplatDatabase::GenerateBasemap(bool registerTexture)
{
    Texture2D& basemap = PrepareBasemapTexture();
    basemap.SetStoredColorSpace(AnyLayerInGammaSpace(m_Splats) ? 1 : 0);
    ImageView image;
    if (basemap.GetImageView(image, 0, 0))
    {
        // Without layers every byte becomes 0xFF, alpha included, whereas a baked texel has alpha
        // 0.
        if (m_Splats.empty())
        {
            for (int y = 0; y < image.GetHeight(); ++y)
                std::fill(image.GetRowPtr(y), image.GetRowPtr(y) + 4 * image.GetWidth(), std::uint8_t{0xFF});
        }
        else
        {
            BakeLayers(*this, m_TerrainData, image);
        }
        // The bake writes level 0 only, so the smaller levels must be rebuilt from it afterwards.
        basemap.RebuildMipMaps();
    }
    // A caller that passes false has to call RegisterBasemap later, on the main thread.
    if (registerTexture)
        RegisterBasemap();
    m_BaseMapDirty = false;
}

void SplatDatabase::RegisterBasemap()
{
    if (m_BaseMap == nullptr)
        return;
    // An ID of 0 means the texture was never registered. Later calls skip this setup and only
    // upload the new pixels.
    if (m_BaseMap->GetInstanceID() == 0)
    {
        Object::AllocateInstanceID(m_BaseMap);
        m_BaseMap->SetHideFlags(kHiddenAndNotSaved);
        m_BaseMap->SetWrapMode(kWrapClamp);
    }
    m_BaseMap->FinishLoad(kDefaultAwakeFromLoad);
}
