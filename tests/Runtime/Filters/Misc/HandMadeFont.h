#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Filters/Misc/Font.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// A character-rect font made by hand: 'a' advances 10 with the quad
// (0, 0, 8, -12), 'b' 8, 'A' and 'V' 10, space 4, lines 16 apart, the pair
// A-V kerned by -2. 'f' is 'a' stored flipped; 'h' sits half a unit off the
// grid, at (2.5, -2.5). The caller destroys it.
inline Font& MakeHandMadeFont()
{
    const auto glyph = [](char code, float advance, Rectf vert, bool flipped = false) {
        CharacterInfo info;
        info.index = static_cast<std::uint8_t>(code);
        info.vert = vert;
        info.uv = Rectf(0.25f, 0.5f, 0.125f, 0.0625f);
        info.width = advance;
        info.flipped = flipped;
        return info;
    };
    Font* font = NewTestObject<Font>();
    font->Reset();
    font->SetGridFont(false);
    font->SetLineSpacing(16);
    font->GetCharacterRects() = {glyph('a', 10, Rectf(0, 0, 8, -12)), glyph('b', 8, Rectf(0, 0, 6, -12)),
                                 glyph('A', 10, Rectf(0, 0, 9, -12)),  glyph('V', 10, Rectf(0, 0, 9, -12)),
                                 glyph(' ', 4, Rectf()),               glyph('h', 4, Rectf(2.5f, -2.5f, 1, -1))};
    font->GetKerningValues().push_back({{'A', 'V'}, -2.0f});
    font->FinishLoad(1);
    font->InsertCharacterInfo(glyph('f', 10, Rectf(0, 0, 8, -12), true));
    return *font;
}
