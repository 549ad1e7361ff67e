#pragma once

#include <vector>

// Where each texture of an atlas goes: the size every input is packed at,
// its corner in the atlas, the atlas size and whether the atlas can stay
// DXT-compressed. The pixels are copied by the atlas texture's packing.
struct AtlasInput
{
    int width = 0;
    int height = 0;
    int format = 0;
    bool hasMipMap = false;
};

enum AtlasMode
{
    kAtlasUncompressed = 0,
    kAtlasDXT1 = 1,
    kAtlasDXT5 = 2
};

struct AtlasPlacement
{
    // The size packed at (halved or shrunk to fit) and the corner, in atlas pixels.
    int width = 0;
    int height = 0;
    float x = 0.0f;
    float y = 0.0f;
};

struct AtlasLayout
{
    int width = 0;
    int height = 0;
    int mode = kAtlasUncompressed;
    bool hasMipMaps = false;
    // One per input, in input order.
    std::vector<AtlasPlacement> placements;
    // Input indices, largest packing area first: the order they were placed and are copied in.
    std::vector<int> order;
};

// False when the inputs do not fit even after 100 shrinking passes.
bool LayOutTextureAtlas(const std::vector<AtlasInput>& inputs, int maxSize, int padding, AtlasLayout& outLayout);
