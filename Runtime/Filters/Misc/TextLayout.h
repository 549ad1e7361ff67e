#pragma once

#include <cstdint>
#include <string_view>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Misc/TextVertex.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"

class Font;

// The geometry of a text for the scene: a quad per glyph in lines, with
// alignment, anchoring, tab stops, kerning and optional pixel snapping. Units
// are font units times characterSize, y up. Users fill one for each rebuild:
// every field, then SetFont, SetText, CacheFontForText, then GetBounds or Layout.
class TextLayout
{
public:
    enum Anchor
    {
        kUpperLeft,
        kUpperCenter,
        kUpperRight,
        kMiddleLeft,
        kMiddleCenter,
        kMiddleRight,
        kLowerLeft,
        kLowerCenter,
        kLowerRight
    };
    enum Alignment
    {
        kLeft,
        kCenter,
        kRight
    };
    // Four vertices a code unit must stay addressable by 16-bit indices.
    static constexpr int kMaxCodeUnits = 16384;

    struct Result
    {
        int vertexCount = 0;
        int indexCount = 0;
        AABB bounds;
    };

    // Null selects the built-in default font.
    void SetFont(Font* newFont);
    // The font set, else the default; null when neither exists, and then
    // nothing is measured or laid out.
    Font* GetFont() const;
    // Ill-formed UTF-8 gives the empty text; beyond kMaxCodeUnits the text is cut.
    void SetText(std::string_view utf8);
    float GetLineHeight() const;
    // The first stop beyond offset; without a positive tab width, offset itself.
    float GetNextTabStop(float offset) const;
    struct Line
    {
        float width;
        int next;
    };
    // Trailing spaces and tabs do not count in the width.
    Line MeasureLine(int start) const;
    void CacheFontForText() const;
    AABB GetBounds() const;
    // Writes 4 vertices a code unit and 6 indices a glyph.
    Result Layout(TextVertex* vertices, std::uint16_t* indices) const;

    float offsetZ = 0.0f;
    std::int16_t alignment = kLeft;
    std::int16_t anchor = kUpperLeft;
    float characterSize = 1.0f;
    float lineSpacing = 0.0f;
    float tabWidth = 0.0f;
    bool pixelCorrect = false;
    int fontSize = 0;
    int fontStyle = 0;
    dynamic_array<std::uint16_t> text;
    PPtr<Font> font;

private:
    struct Extent
    {
        float width = 0.0f;
        int lines = 0;
    };
    Extent MeasureText(const Font& layoutFont) const;
    Line MeasureLineIn(const Font& layoutFont, int start) const;
    Vector2f AnchorOffset(const Extent& extent, float height) const;
    AABB BoundsOf(const Extent& extent, float lineHeight) const;
    float Advance(const Font& layoutFont, std::uint16_t code) const;
    float LineHeight(const Font& layoutFont) const;
};
