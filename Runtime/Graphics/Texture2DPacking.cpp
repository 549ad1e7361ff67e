// Texture atlases: the layout decides where each input goes, this copies the
// pixels (or DXT blocks) of every mip level into place.
#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureAtlasLayout.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The smallest side limit handed to the layout, so a caller's maximum of 2 or 0 still gives 8.
constexpr int kMinimumAtlasSize = 8;
constexpr int kDXT1BlockBytes = 8;
constexpr int kDXT5BlockBytes = 16;

// Mip sides stop at 1: a 4 x 1 area goes to 2 x 1 and then 1 x 1 and never reaches zero.
int Halved(int size)
{
    return std::max(size / 2, 1);
}

// Copies a level's DXT block rows to the block at (x, y) of the atlas level; a
// DXT1 block going into a DXT5 atlas gets an opaque alpha block in front.
void CopyBlocks(const std::uint8_t* source, int sourceWidth, int sourceHeight, bool addAlpha, std::uint8_t* atlas,
                int atlasWidth, int x, int y, int atlasBlockBytes)
{
    // A level under 4 pixels wide or high still takes one whole block, so a 2 x 1 mip copies a
    // single block.
    const int blocksAcross = std::max(sourceWidth, 4) / 4;
    const int blockRows = std::max(sourceHeight, 4) / 4;
    const int sourceBlockBytes = addAlpha ? kDXT1BlockBytes : atlasBlockBytes;
    const int atlasBlocksAcross = atlasWidth / 4;
    for (int row = 0; row < blockRows; ++row)
    {
        // Positions are counted in blocks, so x and y must be multiples of 4. In a DXT5 atlas
        // level 16 pixels wide, x = 8, y = 4 and row 1 give block 2 + 4 * (1 + 1) = 10, byte 160.
        std::uint8_t* destination =
            atlas + static_cast<std::ptrdiff_t>(x / 4 + atlasBlocksAcross * (y / 4 + row)) * atlasBlockBytes;
        const std::uint8_t* sourceRow = source + static_cast<std::ptrdiff_t>(row) * blocksAcross * sourceBlockBytes;
        if (!addAlpha)
        {
            std::memcpy(destination, sourceRow, static_cast<std::size_t>(blocksAcross) * atlasBlockBytes);
            continue;
        }
        for (int block = 0; block < blocksAcross; ++block)
        {
            // Eight 0xFF bytes set both alpha endpoints to 255 and every 3-bit index to 7. As the
            // first endpoint is not above the second, index 7 means 255, so all 16 pixels are
            // opaque. The DXT1 colour block fills the second half.
            std::memset(destination + block * kDXT5BlockBytes, 0xFF, kDXT1BlockBytes);
            std::memcpy(destination + block * kDXT5BlockBytes + kDXT1BlockBytes,
                        sourceRow + block * kDXT1BlockBytes, kDXT1BlockBytes);
        }
    }
}
} // namespace

// The layout is computed before InitTexture touches this texture, so a set that does not fit
// returns while the old image is still in place. The fill steps write into this texture's own
// levels and therefore come after InitTexture.
bool Texture2D::PackTextures(int maximumAtlasSize, const std::vector<Texture2D*>& textures, std::vector<Rectf>& outRects,
                             int padding, bool upload, bool makeNoLongerReadable)
{
    maximumAtlasSize = std::min(maximumAtlasSize, GetGraphicsCaps().maxTextureSize);
    std::vector<Texture2D*> distinct;
    // Maps each input to its entry in distinct, with -1 for null, so a repeated texture is packed
    // once and its rectangle shared. Inputs A, null, A, B give distinct A, B and indices 0, -1, 0,
    // 1.
    std::vector<int> distinctIndex(textures.size(), -1);
    for (std::size_t i = 0; i < textures.size(); ++i)
    {
        if (textures[i] == nullptr)
            continue;
        const auto found = std::find(distinct.begin(), distinct.end(), textures[i]);
        distinctIndex[i] = static_cast<int>(found - distinct.begin());
        if (found == distinct.end())
            distinct.push_back(textures[i]);
    }
    // Sized before the later returns, so even a failed call leaves one default rectangle per
    // input.
    outRects.assign(textures.size(), Rectf());
    if (distinct.empty())
        return true;

    std::vector<AtlasInput> inputs;
    for (const Texture2D* texture : distinct)
        inputs.push_back({texture->GetDataWidth(), texture->GetDataHeight(), texture->GetTextureFormat(),
                          texture->HasMipMap()});
    AtlasLayout layout;
    if (!LayOutTextureAtlas(inputs, std::max(maximumAtlasSize, kMinimumAtlasSize), padding, layout))
        return false;

    const int keepDeviceTextures = upload ? 0 : kInitKeepDeviceTextures;
    const int flags = keepDeviceTextures | (layout.hasMipMaps ? kInitMipMaps : 0);
    const int format = layout.mode == kAtlasDXT1   ? kTexFormatDXT1
                       : layout.mode == kAtlasDXT5 ? kTexFormatDXT5
                                                   : kTexFormatARGB32;
    if (!InitTexture(layout.width, layout.height, format, flags, 1))
        return false;
    // Both fills get distinct rather than textures, because the layout's order and placements are
    // indexed by it.
    if (layout.mode == kAtlasUncompressed)
        FillUncompressedAtlas(distinct, layout);
    else
        FillCompressedAtlas(distinct, layout);

    const float width = static_cast<float>(layout.width);
    const float height = static_cast<float>(layout.height);
    for (std::size_t i = 0; i < textures.size(); ++i)
    {
        if (distinctIndex[i] < 0)
            continue;
        const AtlasPlacement& place = layout.placements[static_cast<std::size_t>(distinctIndex[i])];
        // The rectangle covers the packed size without padding. In a 256 x 128 atlas, a 32 x 16
        // placement at (64, 32) gives left 0.25, bottom 0.25, width 96 / 256 - 0.25 = 0.125 and
        // height 48 / 128 - 0.25 = 0.125.
        const float left = place.x / width;
        const float bottom = place.y / height;
        outRects[i] = Rectf(left, bottom, (place.x + static_cast<float>(place.width)) / width - left,
                            (place.y + static_cast<float>(place.height)) / height - bottom);
    }

    if (upload)
    {
        // Compressed levels stay as the block copy left them; only an uncompressed atlas gets its
        // mip chain rebuilt.
        if (!IsCompressedTextureFormat(format))
            RebuildMipMaps();
        if (makeNoLongerReadable)
        {
            m_IsReadable = false;
            m_Unreloadable = false;
        }
        // Comes last, once pixels, mipmaps and the readable flag are final.
        FinishLoad(0);
    }
    return true;
}

void Texture2D::FillUncompressedAtlas(const std::vector<Texture2D*>& textures, const AtlasLayout& layout)
{
    for (const int index : layout.order)
    {
        const Texture2D& input = *textures[static_cast<std::size_t>(index)];
        const AtlasPlacement& place = layout.placements[static_cast<std::size_t>(index)];
        int x = static_cast<int>(place.x);
        int y = static_cast<int>(place.y);
        int width = place.width;
        int height = place.height;
        // The shorter chain sets the limit, so neither texture is asked for a level it lacks.
        const int levels = std::min(GetMipmapCount(), input.GetMipmapCount());
        for (int level = 0; level < levels; ++level)
        {
            ImageView atlasLevel;
            GetImageView(atlasLevel, 0, level);
            const ImageView destination = MakeSubImage(atlasLevel, x, y, width, height);
            ImageView source;
            ImageBuffer extracted;
            // Compressed inputs and those without a memory copy give no view, so their image is
            // extracted, already stretched to the size this level needs.
            if (!input.GetImageView(source, 0, level))
            {
                extracted.SetImage(width, height, kTexFormatRGBA32, true);
                if (!input.ExtractImage(extracted, 0))
                    continue;
                source = extracted;
            }
            destination.BlitImageAt(0, 0, source);
            // Corner and size follow the atlas level down: 32 x 8 at (20, 12) becomes 16 x 4 at
            // (10, 6), then 8 x 2 at (5, 3).
            x /= 2;
            y /= 2;
            width = Halved(width);
            height = Halved(height);
        }
    }
}

// Copies blocks without rescaling. That works because the layout picks a DXT mode only when every
// input is DXT and keeps its full size.
void Texture2D::FillCompressedAtlas(const std::vector<Texture2D*>& textures, const AtlasLayout& layout)
{
    const int atlasBlockBytes = m_TextureFormat == kTexFormatDXT1 ? kDXT1BlockBytes : kDXT5BlockBytes;
    for (const int index : layout.order)
    {
        const Texture2D& input = *textures[static_cast<std::size_t>(index)];
        // The input is skipped but keeps its place in the layout, so PackTextures still returns a
        // rectangle for it.
        if (!input.HasImageData())
        {
            LogConsoleMessageString(std::string("Could not read texture data for texture '") + input.GetName() +
                                        "'. Make sure that Read/Write access is enabled in the texture importer "
                                        "advanced settings\n",
                                    0, "Runtime/Graphics/Texture2DPacking", 0, kLogError, input.GetInstanceID());
            continue;
        }
        const AtlasPlacement& place = layout.placements[static_cast<std::size_t>(index)];
        // The formats can differ only for a DXT1 input in a DXT5 atlas, since one DXT5 input
        // already makes the whole atlas DXT5.
        const bool addAlpha = input.GetTextureFormat() != m_TextureFormat;
        int x = static_cast<int>(place.x);
        int y = static_cast<int>(place.y);
        int leafWidth = place.width;
        int leafHeight = place.height;
        int inputWidth = input.GetDataWidth();
        int inputHeight = input.GetDataHeight();
        int atlasWidth = m_Width;
        const int levels = std::min(GetMipmapCount(), input.GetMipmapCount());
        for (int level = 0; level < levels; ++level)
        {
            CopyBlocks(input.LevelData(0, level), inputWidth, inputHeight, addAlpha, LevelData(0, level),
                       atlasWidth, x, y, atlasBlockBytes);
            // Sides are held at 4 because smaller mips still occupy a full block; atlasWidth also
            // sets the row stride in CopyBlocks.
            inputWidth = std::max(inputWidth / 2, 4);
            inputHeight = std::max(inputHeight / 2, 4);
            atlasWidth = std::max(atlasWidth / 2, 4);
            x /= 2;
            y /= 2;
            leafWidth /= 2;
            leafHeight /= 2;
            // A block cannot start inside another, so the copy ends once the next level's corner
            // leaves the 4-pixel grid or its area is under one block. A 32 x 32 input at x = 8 is
            // copied at x = 8 and x = 4, then stops at x = 2.
            if (x % 4 != 0 || y % 4 != 0 || leafWidth < 4 || leafHeight < 4)
                break;
        }
    }
}
