#pragma once

#include <cstdint>

#include "Runtime/Geometry/Rect.h"

// One glyph of a font: where it lies in the font's texture, where its quad
// lies relative to the pen, and how far the pen moves. Only the first four
// fields are stored.
struct CharacterInfo
{
    // The character code minus the font's start offset. Stored records may
    // hold kOwnPosition: the record's own place in the font's list.
    std::uint32_t index = kOwnPosition;
    Rectf uv;
    // In font units.
    Rectf vert;
    // The advance, in font units.
    float width = 0.0f;
    // 0 for the font's own size.
    int size = 0;
    std::uint32_t style = 0;
    // The font-cache stamp of the last request that needed the glyph.
    std::uint32_t usedStamp = 0;
    // Stored turned in the texture.
    bool flipped = false;

    static constexpr std::uint32_t kOwnPosition = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(width, "width");
    }
};

// The order of the font's sorted glyph list: index, then size, then style.
inline bool operator<(const CharacterInfo& a, const CharacterInfo& b)
{
    if (a.index != b.index)
        return a.index < b.index;
    if (a.size != b.size)
        return a.size < b.size;
    return a.style < b.style;
}
