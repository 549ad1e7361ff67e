/*
 * Measures a text and writes its quads. GetBounds and Layout both have the font cache the
 * characters first, then measure the whole text for its widest line and line count, from which the
 * anchor offset and the box follow. Layout then walks the code units again, measuring each line at
 * its start to align it, moving the pen right by each advance and down at each line feed. Every
 * unit gets four vertices, but only glyphs get indices, so blanks take up room without being
 * drawn.
 */
#include "Runtime/Filters/Misc/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Filters/Misc/BuiltinFont.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Utilities/Utf8.h"

namespace
{
constexpr std::uint16_t kTab = 9;
constexpr std::uint16_t kLineFeed = 10;
constexpr std::uint16_t kSpace = 32;
// The float just below 1: moves a negative quotient down to the stop at or
// before it before truncation rounds toward zero.
constexpr float kBelowOne = 0.99999994f;

float Snap(float value)
{
    return std::floor(value + 0.5f);
}

// Column factor x and row factor y of an anchor; unknown anchors are upper left.
Vector2f AnchorFactors(int anchor)
{
    if (anchor < TextLayout::kUpperLeft || anchor > TextLayout::kLowerRight)
        return {0.0f, 0.0f};
    // Rows of three: kMiddleRight is 5, so the column 5 % 3 = 2 gives 1 and the row 5 / 3 = 1
    // gives 0.5.
    return {static_cast<float>(anchor % 3) * 0.5f, static_cast<float>(anchor / 3) * 0.5f};
}
} // namespace

void TextLayout::SetFont(Font* newFont)
{
    font = newFont;
}

Font* TextLayout::GetFont() const
{
    // Resolved at every call, so a reference that leads to no font falls back to the default.
    if (Font* own = font.Resolve())
        return own;
    return GetBuiltinFont();
}

void TextLayout::SetText(std::string_view utf8)
{
    if (!ConvertUTF8ToUTF16String(utf8, text))
        text.clear();
    if (text.size() > kMaxCodeUnits)
        text.SetSize(kMaxCodeUnits);
}

float TextLayout::LineHeight(const Font& layoutFont) const
{
    // lineSpacing multiplies the font's own spacing; at its initial 0 all lines would share one
    // height.
    return lineSpacing * layoutFont.GetLineSpacing(fontSize) * characterSize;
}

float TextLayout::GetLineHeight() const
{
    const Font* layoutFont = GetFont();
    return layoutFont != nullptr ? LineHeight(*layoutFont) : 0.0f;
}

float TextLayout::GetNextTabStop(float offset) const
{
    // Written as a negation so that a NaN width is turned away too.
    if (!(tabWidth > 0.0f))
        return offset;
    // With tabs 10 wide, offset 25 gives 2.5, truncated to 2, and the stop at 30; offset 20 is
    // already on a stop and also moves to 30. Offset -5 gives -0.5, lowered to about -1.5 and
    // truncated to -1, so the stop is 0.
    float stops = offset / tabWidth;
    if (stops < 0.0f)
        stops -= kBelowOne;
    return tabWidth * static_cast<float>(static_cast<int>(stops) + 1);
}

float TextLayout::Advance(const Font& layoutFont, std::uint16_t code) const
{
    return layoutFont.GetCharacterWidth(code, fontSize, static_cast<std::uint32_t>(fontStyle)) * characterSize;
}

TextLayout::Line TextLayout::MeasureLineIn(const Font& layoutFont, int start) const
{
    const int length = static_cast<int>(text.size());
    float pen = 0.0f;
    float width = 0.0f;
    int i = start;
    // The pen runs on over blanks, but the width takes its value only after a glyph. With advances
    // of 5, "A B " moves the pen to 20 and leaves the width at 15, so inner blanks count.
    for (; i < length && text[i] != kLineFeed; ++i)
    {
        const std::uint16_t code = text[i];
        if (code == kSpace)
            pen += Advance(layoutFont, kSpace);
        else if (code == kTab)
            pen = GetNextTabStop(pen);
        else
            width = pen += Advance(layoutFont, code);
    }
    // Steps over the line feed. A last line without one gives length + 1, which still ends the
    // loop in MeasureText.
    return {width, i + 1};
}

TextLayout::Line TextLayout::MeasureLine(int start) const
{
    const Font* layoutFont = GetFont();
    // Still moves forward, so a caller stepping from line to line comes to an end.
    if (layoutFont == nullptr)
        return {0.0f, start + 1};
    return MeasureLineIn(*layoutFont, start);
}

TextLayout::Extent TextLayout::MeasureText(const Font& layoutFont) const
{
    Extent extent;
    // An empty text has no lines, and a line feed at the very end opens no further one: "a\n"
    // counts one line, "a\nb" two.
    for (int i = 0; i < static_cast<int>(text.size());)
    {
        const Line line = MeasureLineIn(layoutFont, i);
        extent.width = std::max(extent.width, line.width);
        ++extent.lines;
        i = line.next;
    }
    return extent;
}

Vector2f TextLayout::AnchorOffset(const Extent& extent, float height) const
{
    const Vector2f factors = AnchorFactors(anchor);
    // Text runs down from its start while y points up, so lower anchors raise the start. A block
    // 40 wide and 20 high, anchored at the middle centre, starts at (-20, 10).
    return {-extent.width * factors.x, height * factors.y};
}

void TextLayout::CacheFontForText() const
{
    // Size and style must be the ones Layout later asks the font for.
    if (Font* layoutFont = GetFont())
        layoutFont->CacheFontForText(text.data(), static_cast<int>(text.size()), fontSize,
                                     static_cast<std::uint32_t>(fontStyle));
}

AABB TextLayout::BoundsOf(const Extent& extent, float lineHeight) const
{
    const float height = static_cast<float>(extent.lines) * lineHeight;
    const Vector2f start = AnchorOffset(extent, height);
    // The block reaches right and down from its start: 40 by 20 at the upper left has its centre
    // at (20, -10) and half sizes 20 and 10.
    return AABB(Vector3f(start.x + extent.width * 0.5f, start.y - height * 0.5f, offsetZ),
                Vector3f(extent.width * 0.5f, height * 0.5f, 0.0f));
}

AABB TextLayout::GetBounds() const
{
    CacheFontForText();
    const Font* layoutFont = GetFont();
    if (layoutFont == nullptr)
        return BoundsOf(Extent {}, 0.0f);
    return BoundsOf(MeasureText(*layoutFont), LineHeight(*layoutFont));
}

TextLayout::Result TextLayout::Layout(TextVertex* vertices, std::uint16_t* indices) const
{
    Result result;
    CacheFontForText();
    const Font* layoutFont = GetFont();
    if (layoutFont == nullptr)
    {
        // Both counts stay 0 and the box has no size.
        result.bounds = BoundsOf(Extent {}, 0.0f);
        return result;
    }
    // One measure serves the bounds and the anchor.
    const Extent extent = MeasureText(*layoutFont);
    const float lineHeight = LineHeight(*layoutFont);
    result.bounds = BoundsOf(extent, lineHeight);
    const Vector2f start = AnchorOffset(extent, static_cast<float>(extent.lines) * lineHeight);
    const bool snapping = pixelCorrect && !layoutFont->IsGridFont();
    const bool kerning = !layoutFont->GetKerningValues().empty();
    const auto style = static_cast<std::uint32_t>(fontStyle);
    const float z = offsetZ;
    const auto place = [snapping, z](float x, float y) {
        return snapping ? Vector3f(Snap(x), Snap(y), z) : Vector3f(x, y, z);
    };
    // Gives a blank unit four vertices on one spot and no indices. This keeps the vertices of unit
    // i at 4 * i, whatever came before; their texture coordinates are not written.
    const auto placeOnly = [&](float x, float y) {
        const Vector3f position = place(x, y);
        for (int corner = 0; corner < 4; ++corner)
            vertices[result.vertexCount + corner].position = position;
        result.vertexCount += 4;
    };

    float x = start.x;
    float y = start.y;
    bool lineStart = true;
    for (int i = 0; i < static_cast<int>(text.size()); ++i)
    {
        const std::uint16_t code = text[i];
        if (lineStart)
        {
            const float width = MeasureLineIn(*layoutFont, i).width;
            if (alignment == kCenter)
                x += (extent.width - width) * 0.5f;
            else if (alignment == kRight)
                x += extent.width - width;
            lineStart = false;
        }
        if (code == kSpace)
        {
            placeOnly(x, y);
            x += Advance(*layoutFont, kSpace);
            continue;
        }
        if (code == kTab)
        {
            // Stops are counted from the text's left edge, so the anchor does not shift the
            // columns.
            x = start.x + GetNextTabStop(x - start.x);
            placeOnly(x, y);
            continue;
        }
        if (code == kLineFeed)
        {
            y -= lineHeight;
            x = start.x;
            placeOnly(x, y);
            lineStart = true;
            continue;
        }

        Rectf vert;
        Rectf uv;
        bool flipped = false;
        layoutFont->GetCharacterRenderInfo(code, fontSize, style, vert, uv, flipped);
        vert = Rectf(vert.x * characterSize, vert.y * characterSize, vert.width * characterSize,
                     vert.height * characterSize);
        // The pair's adjustment moves the pen before the quad is placed, so it shifts this glyph
        // and those after it on the line. The first unit has none before it to pair with.
        if (kerning && i > 0)
        {
            if (const KerningEntry* pair = layoutFont->FindKerningValue(text[i - 1], code))
                x += characterSize * pair->second;
        }
        const float xa = x + vert.x;
        const float xb = x + (vert.x + vert.width);
        const float ya = y + vert.y;
        const float yb = y + (vert.y + vert.height);
        const float ua = uv.x;
        const float ub = uv.x + uv.width;
        const float va = uv.y;
        const float vb = uv.y + uv.height;
        TextVertex* quad = vertices + result.vertexCount;
        quad[0].position = place(xa, ya);
        quad[1].position = place(xb, ya);
        quad[2].position = place(xb, yb);
        quad[3].position = place(xa, yb);
        // A glyph stored turned trades the texture coordinates of corners 0 and 2, so going along
        // the quad's x follows the texture's v. Corners 1 and 3 are the same either way.
        if (flipped)
        {
            quad[0].uv = Vector2f(ub, va);
            quad[1].uv = Vector2f(ub, vb);
            quad[2].uv = Vector2f(ua, vb);
        }
        else
        {
            quad[0].uv = Vector2f(ua, vb);
            quad[1].uv = Vector2f(ub, vb);
            quad[2].uv = Vector2f(ub, va);
        }
        quad[3].uv = Vector2f(ua, va);

        // With the text at its limit the last quad starts at 65532, so n + 3 still fits in 16
        // bits. A quad at n = 4 gives the triangles 5, 6, 4 and 6, 7, 4.
        const auto n = static_cast<std::uint16_t>(result.vertexCount);
        std::uint16_t* triangles = indices + result.indexCount;
        triangles[0] = static_cast<std::uint16_t>(n + 1);
        triangles[1] = static_cast<std::uint16_t>(n + 2);
        triangles[2] = n;
        triangles[3] = static_cast<std::uint16_t>(n + 2);
        triangles[4] = static_cast<std::uint16_t>(n + 3);
        triangles[5] = n;
        result.vertexCount += 4;
        result.indexCount += 6;

        x += layoutFont->GetCharacterWidth(code, fontSize, style) * characterSize;
        // The pen itself is rounded, not just the corners: advances of 7.4 from 0 take it to 7 and
        // then 14, where rounding the sum would give 15.
        if (snapping)
            x = Snap(x);
    }
    return result;
}
