/*
 * Finds a place for every input rectangle in one atlas without touching pixels. Input sizes are
 * first halved to the limit, then the atlas mode, the placing order and a starting size follow
 * from them. Each attempt places everything in a fresh binary tree of free areas; a failure
 * enlarges the atlas, or shrinks the inputs once both sides are at the limit, and the attempt is
 * repeated. The mode feeds back into placing, because DXT atlases need corners on 4-pixel
 * boundaries.
 */
#include "Runtime/Graphics/TextureAtlasLayout.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Runtime/Graphics/TextureFormat.h"

namespace
{
constexpr int kMaxShrinkPasses = 100;
constexpr int kMinPackingSide = 4;

// A node of the packing tree: a free or taken leaf, or a split with two children.
struct PackNode
{
    std::unique_ptr<PackNode> left;
    std::unique_ptr<PackNode> right;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool taken = false;

    PackNode(float nodeX, float nodeY, float nodeWidth, float nodeHeight)
        : x(nodeX), y(nodeY), width(nodeWidth), height(nodeHeight)
    {
    }

    // Children are created in pairs, so a null left marks a leaf. The returned leaf holds the
    // corner; padding lies on its far sides.
    PackNode* Insert(int w, int h, int padding, bool alignTo4)
    {
        if (left != nullptr)
        {
            if (PackNode* leaf = left->Insert(w, h, padding, alignTo4))
                return leaf;
            return right->Insert(w, h, padding, alignTo4);
        }
        if (taken || w > width - padding || h > height - padding)
            return nullptr;
        const float spareX = width - w;
        const float spareY = height - h;
        // Close enough fits take the whole leaf, giving up the spare strip instead of splitting
        // off slivers.
        if ((spareX <= 2 * padding && spareY <= 2 * padding) || (alignTo4 && spareX < 4 && spareY < 4))
        {
            taken = true;
            return this;
        }
        if (spareX > spareY)
        {
            // The right child starts on a block boundary while the left keeps its exact width: w =
            // 32 with padding 2 gives a left width of 34 and a split at 36.
            const float split = SplitOffset(w + padding, alignTo4);
            left = std::make_unique<PackNode>(x, y, static_cast<float>(w + padding), height);
            right = std::make_unique<PackNode>(x + split, y, width - split, height);
        }
        else
        {
            const float split = SplitOffset(h + padding, alignTo4);
            left = std::make_unique<PackNode>(x, y, width, static_cast<float>(h + padding));
            right = std::make_unique<PackNode>(x, y + split, width, height - split);
        }
        // Cannot fail: the new left child has exactly the room needed along the split, and the
        // other side was checked above.
        return left->Insert(w, h, padding, alignTo4);
    }

    static float SplitOffset(int size, bool alignTo4)
    {
        return static_cast<float>(alignTo4 ? (size + 3) / 4 * 4 : size);
    }
};

// Each side is halved on its own, so the aspect ratio may change: with a limit of 1024, 2048 x 256
// becomes 1024 x 256.
int HalveToAtlasSize(int size, int maxSize)
{
    while (size > maxSize && size > kMinPackingSide)
        size /= 2;
    return size;
}

int ChooseAtlasMode(const std::vector<AtlasInput>& inputs, const std::vector<AtlasPlacement>& placements)
{
    int mode = kAtlasDXT1;
    bool anyMips = false;
    bool allMips = true;
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        const AtlasInput& input = inputs[i];
        const bool halved = placements[i].width != input.width || placements[i].height != input.height;
        // Uncompressed is final, as the DXT5 branch only upgrades from DXT1. A halved input forces
        // it because blocks cannot be rescaled by copying.
        if ((input.format != kTexFormatDXT1 && input.format != kTexFormatDXT5) || halved)
            mode = kAtlasUncompressed;
        else if (input.format == kTexFormatDXT5 && mode == kAtlasDXT1)
            mode = kAtlasDXT5;
        anyMips = anyMips || input.hasMipMap;
        allMips = allMips && input.hasMipMap;
    }
    // With mixed inputs, those without mipmaps would leave gaps in the lower levels of a DXT
    // atlas, which are copied and not rebuilt.
    return anyMips && !allMips ? kAtlasUncompressed : mode;
}

// Places every input in order; false when one does not fit.
bool TryPlaceAll(AtlasLayout& layout, int padding)
{
    // A new tree per attempt drops earlier splits; corners left by a failed attempt are
    // overwritten by the next.
    PackNode root(0.0f, 0.0f, static_cast<float>(layout.width), static_cast<float>(layout.height));
    const bool alignTo4 = layout.mode != kAtlasUncompressed;
    for (const int index : layout.order)
    {
        AtlasPlacement& placement = layout.placements[index];
        const PackNode* leaf = root.Insert(placement.width, placement.height, padding, alignTo4);
        if (leaf == nullptr)
            return false;
        placement.x = leaf->x;
        placement.y = leaf->y;
    }
    return true;
}

// One growth step; true when it was a shrinking pass.
bool GrowAtlas(AtlasLayout& layout, int maxSize)
{
    const bool wideAtMax = layout.width >= maxSize;
    const bool tallAtMax = layout.height >= maxSize;
    if (wideAtMax && tallAtMax)
    {
        // Three quarters per pass, so 100 x 60 becomes 75 x 45. Inputs with a side of 4 or less
        // stay as they are.
        for (AtlasPlacement& placement : layout.placements)
            if (placement.width > kMinPackingSide && placement.height > kMinPackingSide)
            {
                placement.width = placement.width * 3 / 4;
                placement.height = placement.height * 3 / 4;
            }
        layout.mode = kAtlasUncompressed;
        return true;
    }
    // The shorter side doubles, height first on a tie: 256 x 256 goes to 256 x 512, then 512 x
    // 512.
    const bool widen = !wideAtMax && (tallAtMax || layout.width < layout.height);
    if (widen)
        layout.width *= 2;
    else
        layout.height *= 2;
    return false;
}
} // namespace

bool LayOutTextureAtlas(const std::vector<AtlasInput>& inputs, int maxSize, int padding, AtlasLayout& outLayout)
{
    maxSize = std::max(maxSize, 8);
    AtlasLayout layout;
    layout.placements.resize(inputs.size());
    long long totalArea = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        layout.placements[i].width = HalveToAtlasSize(inputs[i].width, maxSize);
        layout.placements[i].height = HalveToAtlasSize(inputs[i].height, maxSize);
        totalArea += static_cast<long long>(layout.placements[i].width) * layout.placements[i].height;
        layout.hasMipMaps = layout.hasMipMaps || inputs[i].hasMipMap;
        layout.order.push_back(static_cast<int>(i));
    }
    layout.mode = ChooseAtlasMode(inputs, layout.placements);
    // Large inputs go first, while big free areas remain.
    std::sort(layout.order.begin(), layout.order.end(), [&](int a, int b) {
        const AtlasPlacement& pa = layout.placements[a];
        const AtlasPlacement& pb = layout.placements[b];
        return pa.width * pa.height > pb.width * pb.height;
    });
    // Starts from the bare area, without padding. Three 64 x 64 inputs cover 12288 pixels: the
    // root 110 rounds up to width 128, and 12288 / 128 = 96 gives height 128.
    const auto side = static_cast<std::uint32_t>(std::floor(std::sqrt(static_cast<double>(totalArea))));
    layout.width = std::min(static_cast<int>(NextPowerOfTwo(side)), maxSize);
    layout.height = std::min(static_cast<int>(NextPowerOfTwo(static_cast<std::uint32_t>(totalArea / layout.width))),
                             maxSize);

    int shrinkPasses = 0;
    while (!TryPlaceAll(layout, padding))
    {
        // Only shrinking passes count towards the limit; outLayout is written on success alone.
        if (GrowAtlas(layout, maxSize) && ++shrinkPasses >= kMaxShrinkPasses)
            return false;
    }
    outLayout = std::move(layout);
    return true;
}
