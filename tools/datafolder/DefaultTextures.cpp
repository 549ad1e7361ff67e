/*
 * Paints a set of small pictures in memory and stores them as textures through a
 * SerializedFileWriter. Shapes are given as signed distance functions, which a Canvas turns into
 * edge coverage and blends onto float pixels; text takes its coverage from FreeType instead.
 * MakeTexture converts a finished Canvas to bytes and wraps them in a Texture2D.
 * AddDefaultTextures runs that path for four separate pictures and then for the GUI skin table,
 * registering each texture with the writer before returning them all. Drawing order matters, since
 * later shapes lie over earlier ones.
 */
#include "tools/datafolder/DefaultTextures.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
namespace ID = DefaultTextureFileID;

constexpr int kWrapClamp = 1;
// An absolute path, opened when the tool runs: the notice's pixels depend on the font installed on
// that machine.
constexpr const char* kTextFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Straight, not premultiplied, alpha: r, g and b keep their full value however small a is. Blend
// relies on this when it divides by the total alpha.
struct Colour
{
    float r, g, b, a;
};

// t is not clamped; 0 gives from and 1 gives to. Halfway between greys 0.47 and 0.31 the result is
// 0.39.
Colour Mix(const Colour& from, const Colour& to, float t)
{
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

// Pixels addressed from the top row down, as pictures are drawn; a texture
// keeps its bottom row first.
class Canvas
{
public:
    // The pixels start as all zeros, that is transparent, so the first shape laid on a pixel keeps
    // its own colour.
    Canvas(int width, int height) : m_Width(width), m_Height(height), m_Pixels(std::size_t(width) * height) {}

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    // Lays colour over the pixel by coverage, as "over" blending does.
    void Blend(int x, int y, const Colour& colour, float coverage)
    {
        // Clipping here lets callers draw past the border: DrawText relies on it when a text is
        // wider than its picture.
        if (x < 0 || y < 0 || x >= m_Width || y >= m_Height || coverage <= 0.0f)
            return;
        // Turns the top-down y into the bottom-up storage row: in a picture 16 high, y = 0 lands
        // in row 15.
        Colour& pixel = m_Pixels[std::size_t(m_Height - 1 - y) * m_Width + x];
        const float alpha = colour.a * std::min(coverage, 1.0f);
        // What the old pixel still contributes. White at half coverage over opaque black gives
        // alpha 0.5, kept 0.5 and total 1, so grey 0.5; over an empty pixel kept is 0 and total
        // 0.5, so the colour stays white and only the alpha is halved.
        const float kept = pixel.a * (1.0f - alpha);
        const float total = alpha + kept;
        // A fully transparent colour on an empty pixel would otherwise divide by zero.
        if (total <= 0.0f)
            return;
        pixel = {(colour.r * alpha + pixel.r * kept) / total, (colour.g * alpha + pixel.g * kept) / total,
                 (colour.b * alpha + pixel.b * kept) / total, total};
    }

    // Shape gives the signed distance in pixels (negative inside) of a pixel
    // centre; its edge is smoothed over one pixel.
    template <class Shape, class Paint> void Fill(Shape distance, Paint paint)
    {
        for (int y = 0; y < m_Height; ++y)
        {
            for (int x = 0; x < m_Width; ++x)
            {
                // Distances are measured from the pixel's centre, so a shape with whole-number
                // edges covers its border pixels fully instead of by half.
                const float px = static_cast<float>(x) + 0.5f;
                const float py = static_cast<float>(y) + 0.5f;
                // An edge running through the centre (distance 0) gives coverage 0.5; from -0.5
                // inwards it is 1 and from 0.5 outwards it is 0.
                Blend(x, y, paint(px, py), std::clamp(0.5f - distance(px, py), 0.0f, 1.0f));
            }
        }
    }

    std::vector<ColorRGBA32> ToBytes() const
    {
        std::vector<ColorRGBA32> bytes;
        bytes.reserve(m_Pixels.size());
        // Clamps before rounding, so a value out of range cannot wrap around in the byte; 0.5
        // becomes 127.5 and rounds to 128.
        const auto byte = [](float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
        for (const Colour& pixel : m_Pixels)
            bytes.emplace_back(byte(pixel.r), byte(pixel.g), byte(pixel.b), byte(pixel.a));
        return bytes;
    }

private:
    int m_Width;
    int m_Height;
    std::vector<Colour> m_Pixels;
};

// dx and dy tell how far the point lies beyond the core, the rectangle shrunk by radius on each
// side. Past it in both directions the distance is to a corner's arc, past it in one direction to
// a straight edge. With a 16-pixel square and radius 4, the corner pixel's centre (0.5, 0.5) has
// dx = dy = 3.5, so 4.95 - 4 = 0.95: uncovered.
float RoundedRectDistance(float x, float y, float left, float top, float right, float bottom, float radius)
{
    const float dx = std::max({left + radius - x, x - (right - radius), 0.0f});
    const float dy = std::max({top + radius - y, y - (bottom - radius), 0.0f});
    const float outside = std::sqrt(dx * dx + dy * dy) - radius;
    if (dx > 0.0f || dy > 0.0f)
        return outside;
    // Within the core the nearest edge decides, negated because the point is inside.
    return -std::min({x - left, right - x, y - top, bottom - y});
}

// Finds the nearest point of the segment and subtracts halfWidth, which makes a stroke with round
// ends. Clamping t to 0..1 is what stops the stroke at its end points.
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by, float halfWidth)
{
    const float ex = bx - ax;
    const float ey = by - ay;
    const float lengthSquared = ex * ex + ey * ey;
    // A segment of no length is a round dot.
    const float t =
        lengthSquared > 0.0f ? std::clamp(((x - ax) * ex + (y - ay) * ey) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    const float dx = x - (ax + ex * t);
    const float dy = y - (ay + ey * t);
    return std::sqrt(dx * dx + dy * dy) - halfWidth;
}

// What a control background shows: a rounded panel shaded from top to
// bottom inside a one-pixel frame, and for switched-on toggles a tick.
struct PanelLook
{
    Colour top;
    Colour bottom;
    Colour frame;
    bool ticked = false;
};

void DrawPanel(Canvas& canvas, const PanelLook& look, float radius)
{
    const float width = static_cast<float>(canvas.Width());
    const float height = static_cast<float>(canvas.Height());
    // The frame colour fills the whole shape, not just the rim, so it shows through a see-through
    // panel: inside kTrack the alpha ends as 0.70 + 0.85 * 0.30 = 0.955. Changing a frame's alpha
    // therefore changes the inside too.
    canvas.Fill([&](float x, float y) { return RoundedRectDistance(x, y, 0, 0, width, height, radius); },
                [&](float, float) { return look.frame; });
    // One pixel further in with a radius one smaller, the corner arcs keep the same centres, so
    // the frame stays one pixel wide around the corners.
    canvas.Fill([&](float x, float y) { return RoundedRectDistance(x, y, 1, 1, width - 1, height - 1, radius - 1); },
                [&](float, float y) { return Mix(look.top, look.bottom, y / height); });
    if (!look.ticked)
        return;
    const Colour tick{0.95f, 0.95f, 0.95f, 1.0f};
    // The tick's points are laid out on a 16-unit grid; s scales them to the canvas width.
    const float s = width / 16.0f;
    canvas.Fill([&](float x, float y) {
        // The smaller of two distances joins the strokes into one shape, so their shared point (7,
        // 11) is not blended twice.
        return std::min(SegmentDistance(x, y, 4 * s, 8 * s, 7 * s, 11 * s, 1.2f * s),
                        SegmentDistance(x, y, 7 * s, 11 * s, 12 * s, 4.5f * s, 1.2f * s));
    },
                [&](float, float) { return tick; });
}

Colour Grey(float level, float alpha = 1.0f)
{
    return {level, level, level, alpha};
}

struct GameSkinPicture
{
    std::int32_t fileID;
    // Becomes the texture's name unchanged, so the spelling here is the spelling the texture
    // carries.
    const char* name;
    PanelLook look;
};

// Raised controls are lit from above, pressed ones from below; switched-on
// ones are tinted blue; tracks and fields are dark and see-through.
const Colour kBlueTop{0.38f, 0.52f, 0.78f, 1.0f};
const Colour kBlueBottom{0.24f, 0.36f, 0.62f, 1.0f};
const Colour kBlueLitTop{0.50f, 0.64f, 0.88f, 1.0f};
const Colour kBlueLitBottom{0.34f, 0.46f, 0.72f, 1.0f};
const PanelLook kRaised{Grey(0.47f), Grey(0.31f), Grey(0.12f)};
const PanelLook kRaisedHover{Grey(0.60f), Grey(0.43f), Grey(0.78f)};
const PanelLook kPressed{Grey(0.22f), Grey(0.36f), Grey(0.10f)};
const PanelLook kOn{kBlueTop, kBlueBottom, Grey(0.12f)};
const PanelLook kOnHover{kBlueLitTop, kBlueLitBottom, Grey(0.78f)};
const PanelLook kTrack{Grey(0.10f, 0.70f), Grey(0.16f, 0.70f), Grey(0.30f, 0.85f)};
const PanelLook kField{Grey(0.07f, 0.88f), Grey(0.11f, 0.88f), Grey(0.28f)};

// Takes the look by value, so the shared constant it is given stays without a tick.
PanelLook Ticked(PanelLook look)
{
    look.ticked = true;
    return look;
}

PanelLook Framed(PanelLook look, const Colour& frame)
{
    look.frame = frame;
    return look;
}

// The looks are copied in during static initialization, so AddDefaultTextures must not be called
// from another source file's static initializers, whose order against this one is not fixed.
const GameSkinPicture kGameSkinPictures[] = {
    {ID::kBox, "box", {Grey(0.16f, 0.78f), Grey(0.12f, 0.78f), Grey(0.36f, 0.86f)}},
    {ID::kButtonActive, "button active", kPressed},
    {ID::kButtonHover, "button hover", kRaisedHover},
    {ID::kButtonOnHover, "button on hover", kOnHover},
    {ID::kButtonOn, "button on", kOn},
    {ID::kButton, "button", kRaised},
    {ID::kHorizontalScrollbarThumb, "horizontal scrollbar thumb", kRaised},
    {ID::kHorizontalScrollbar, "horizontal scrollbar", kTrack},
    {ID::kHorizontalSlider, "horizontalslider", kTrack},
    {ID::kSliderThumbActive, "slider thumb active", kPressed},
    {ID::kSliderThumb, "slider thumb", kRaised},
    {ID::kSliderThumbHover, "slidert humb hover", kRaisedHover},
    {ID::kToggleActive, "toggle active", kPressed},
    {ID::kToggleHover, "toggle hover", kRaisedHover},
    {ID::kToggleOnHover, "toggle on hover", Ticked(kOnHover)},
    {ID::kToggleOn, "toggle on", Ticked(kOn)},
    {ID::kToggleOnActive, "toggle on active", Ticked(kPressed)},
    {ID::kToggle, "toggle", kRaised},
    {ID::kVerticalScrollbarThumb, "vertical scrollbar thumb", kRaised},
    {ID::kVerticalScrollbar, "vertical scrollbar", kTrack},
    {ID::kVerticalSlider, "verticalslider", kTrack},
    {ID::kWindowOn, "window on", {Grey(0.24f, 0.94f), Grey(0.17f, 0.94f), Grey(0.55f)}},
    {ID::kWindow, "window", {Grey(0.20f, 0.90f), Grey(0.14f, 0.90f), Grey(0.40f)}},
    {ID::kTextField, "textfield", kField},
    {ID::kTextFieldOn, "textfield on", Framed(kField, kBlueLitTop)},
    {ID::kTextFieldHover, "textfield hover", Framed(kField, Grey(0.50f))},
};

// White, opaque in the middle and fading to nothing well inside the edge, so
// a clamped cookie lights nothing outside its cone.
Canvas DrawSoftSpot(int size)
{
    Canvas canvas(size, size);
    const float centre = 0.5f * static_cast<float>(size);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const float dx = (static_cast<float>(x) + 0.5f - centre) / centre;
            const float dy = (static_cast<float>(y) + 0.5f - centre) / centre;
            // Distance from the centre as a share of 0.9 of the half width, held at 1 beyond it.
            // At size 64 the light ends 28.8 pixels from the centre.
            const float r = std::min(std::sqrt(dx * dx + dy * dy) / 0.9f, 1.0f);
            const float falloff = std::cos(r * 1.5707964f);
            // The squared cosine falls smoothly from 1 to 0 with a flat slope at both ends; at r =
            // 0.5 it is 0.5. The colour stays white and the falloff goes into alpha alone.
            canvas.Blend(x, y, Grey(1.0f), falloff * falloff);
        }
    }
    return canvas;
}

// A yellow warning triangle with a dark exclamation mark.
Canvas DrawWarningSign(int size)
{
    Canvas canvas(size, size);
    const float s = static_cast<float>(size);
    const float apexX = 0.5f * s;
    const float apexY = 0.08f * s;
    const float baseY = 0.90f * s;
    const float halfBase = 0.46f * s;
    const auto triangle = [&](float x, float y) {
        // The apex's half angle: the sides' outward normals follow from it.
        const float slopeLength = std::sqrt(halfBase * halfBase + (baseY - apexY) * (baseY - apexY));
        const float nx = (baseY - apexY) / slopeLength;
        const float ny = -halfBase / slopeLength;
        // Taking the absolute offset from the axis folds the triangle in half, so one side's
        // normal serves both sides.
        const float side = std::fabs(x - apexX) * nx + (y - apexY) * ny;
        // The larger distance keeps only points that are inside the slanted sides and above the
        // base.
        return std::max(side, y - baseY);
    };
    // Grown by 1 pixel in dark and then shrunk by 1.5 in yellow, the triangle gets a rim 2.5
    // pixels wide. These offsets are in pixels and do not scale with size.
    canvas.Fill([&](float x, float y) { return triangle(x, y) - 1.0f; }, [](float, float) { return Grey(0.1f); });
    canvas.Fill([&](float x, float y) { return triangle(x, y) + 1.5f; },
                [](float, float) { return Colour{1.0f, 0.80f, 0.10f, 1.0f}; });
    const Colour mark = Grey(0.1f);
    canvas.Fill([&](float x, float y) { return SegmentDistance(x, y, apexX, 0.36f * s, apexX, 0.62f * s, 0.06f * s); },
                [&](float, float) { return mark; });
    // Both ends are the same point, so this draws a dot, of radius 4.48 at size 64.
    canvas.Fill([&](float x, float y) { return SegmentDistance(x, y, apexX, 0.75f * s, apexX, 0.75f * s, 0.07f * s); },
                [&](float, float) { return mark; });
    return canvas;
}

// A dark see-through plate for the exit notice's text.
Canvas DrawNoticeBack(int width, int height)
{
    Canvas canvas(width, height);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // A radius of half the height turns the short sides into half circles.
    canvas.Fill([&](float x, float y) { return RoundedRectDistance(x, y, 0, 0, w, h, 0.5f * h); },
                [](float, float) { return Grey(0.0f, 0.6f); });
    return canvas;
}

// White text in DejaVu Sans on a transparent picture, centred; nothing is
// drawn when the face cannot be read.
Canvas DrawText(const std::string& text, int width, int height, int pixelSize)
{
    Canvas canvas(width, height);
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return canvas;
    FT_Face face = nullptr;
    if (FT_New_Face(library, kTextFace, 0, &face) == 0)
    {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
        // FreeType counts advances in 1/64 pixel. This first pass only measures, because the
        // starting point of centred text depends on the full width.
        long advance = 0;
        for (char c : text)
        {
            // Each byte is taken as one character code, so text should be ASCII: a multi-byte
            // UTF-8 character would be looked up as several. The unsigned char cast keeps bytes
            // above 127 from turning into huge codes.
            if (FT_Load_Char(face, static_cast<FT_ULong>(static_cast<unsigned char>(c)), FT_LOAD_DEFAULT) == 0)
                advance += face->glyph->advance.x;
        }
        int penX = (width - static_cast<int>(advance / 64)) / 2;
        // Centres the span from ascender to descender, the latter being negative. With 14 and -4
        // pixels in a height of 32 the baseline is (32 + 10) / 2 = 21, and the span runs from 7 to
        // 25.
        const int baseline =
            (height + static_cast<int>(face->size->metrics.ascender + face->size->metrics.descender) / 64) / 2;
        for (char c : text)
        {
            if (FT_Load_Char(face, static_cast<FT_ULong>(static_cast<unsigned char>(c)), FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot glyph = face->glyph;
            for (unsigned row = 0; row < glyph->bitmap.rows; ++row)
            {
                for (unsigned column = 0; column < glyph->bitmap.width; ++column)
                {
                    // Rows are pitch bytes apart, which may exceed the width. The next
                    // FT_Load_Char reuses this slot, so the bitmap has to be drawn before moving
                    // on.
                    const std::uint8_t coverage = glyph->bitmap.buffer[row * static_cast<unsigned>(glyph->bitmap.pitch) + column];
                    // bitmap_top counts upwards from the baseline while y runs downwards, hence
                    // the subtraction.
                    canvas.Blend(penX + glyph->bitmap_left + static_cast<int>(column),
                                 baseline - glyph->bitmap_top + static_cast<int>(row), Grey(1.0f),
                                 static_cast<float>(coverage) / 255.0f);
                }
            }
            penX += static_cast<int>(glyph->advance.x / 64);
        }
        // The face must go first: FT_Done_FreeType also frees faces still open, and this handle
        // would then dangle.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return canvas;
}

Texture2D* MakeTexture(const std::string& name, const Canvas& canvas, bool mipMaps)
{
    auto* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(canvas.Width(), canvas.Height(), kTexFormatRGBA32, mipMaps ? Texture2D::kInitMipMaps : 0,
                         1);
    const std::vector<ColorRGBA32> pixels = canvas.ToBytes();
    // Only a pointer is passed, without a length, so the texture must already have been set up
    // with the canvas's own width and height. The rows are bottom first already and need no flip.
    texture->SetPixels32(0, pixels.data());
    texture->UpdateImageData();
    texture->SetWrapMode(kWrapClamp);
    texture->SetName(name.c_str());
    return texture;
}
} // namespace

std::vector<Object*> AddDefaultTextures(SerializedFileWriter& writer)
{
    std::vector<Object*> made;
    const auto add = [&](std::int32_t fileID, const std::string& name, const Canvas& canvas, bool mipMaps) {
        Texture2D* texture = MakeTexture(name, canvas, mipMaps);
        writer.AddObject(*texture, fileID);
        made.push_back(texture);
    };
    // The cookie is the one picture here made with mip maps.
    add(ID::kSoftSpot, "Soft", DrawSoftSpot(64), true);
    add(ID::kEscToExitBack, "EscToExit_back", DrawNoticeBack(256, 32), false);
    add(ID::kEscToExitText, "EscToExit_text", DrawText("Press Esc to exit full screen", 256, 32, 15), false);
    add(ID::kWarningSign, "WarningSign", DrawWarningSign(64), false);
    for (const GameSkinPicture& picture : kGameSkinPictures)
    {
        // A fresh canvas for each entry, because Blend would lay a see-through panel over the
        // previous one.
        Canvas canvas(kGameSkinPictureSize, kGameSkinPictureSize);
        DrawPanel(canvas, picture.look, static_cast<float>(kGameSkinCornerRadius));
        add(picture.fileID, picture.name, canvas, false);
    }
    return made;
}
