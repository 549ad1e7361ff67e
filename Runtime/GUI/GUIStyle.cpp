/*
 * Chooses a style's look, lays out its text and image in a rectangle, measures them and converts
 * between text indices and positions. GetState picks the state whose text colour LayoutContent
 * uses, and LayoutContent returns rectangles, colours and an optional clip. Layout, height and
 * cursor methods all obtain their text mesh from GetGenerator, so they agree on where lines wrap
 * for the same rectangle. The tint colours, enabled flag and default font live in one static set
 * shared by all styles, so a change affects whatever is laid out next.
 */
#include "Runtime/GUI/GUIStyle.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Filters/Misc/BuiltinFont.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIClipMask.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GUI/UTF16Text.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr float kGeneratorTabSize = 16.0f;
// Height queries lay text out in a rectangle tall enough for any text.
constexpr float kMeasureHeight = 1000.0f;
constexpr float kMinWrapWidth = 32.0f;

struct GUIDrawingValues
{
    ColorRGBAf color {1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf backgroundColor {1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf contentColor {1.0f, 1.0f, 1.0f, 1.0f};
    bool enabled = true;
    PPtr<Font> defaultFont;
};

GUIDrawingValues& Values()
{
    static GUIDrawingValues values;
    return values;
}

// Rounds to the nearest whole pixel with halves going up: 2.5 gives 3 and -2.5 gives -2.
float Snap(float value)
{
    return std::floor(value + 0.5f);
}

Rectf Moved(const Rectf& rect, Vector2f by)
{
    return {rect.x + by.x, rect.y + by.y, rect.width, rect.height};
}

// A missing image has size zero, which the layout code treats as no image by testing the width
// before dividing by it.
Vector2f ImageSize(Texture* image)
{
    if (image == nullptr)
        return {0.0f, 0.0f};
    return {static_cast<float>(image->GetDataWidth()), static_cast<float>(image->GetDataHeight())};
}

// Column and row factors of an alignment; values outside 1 to 8 are (0, 0).
Vector2f AlignmentFactors(int alignment)
{
    if (alignment < 1 || alignment > 8)
        return {0.0f, 0.0f};
    // Alignment 5 gives column 5 % 3 = 2 and row 5 / 3 = 1, so (1.0, 0.5): right edge, middle
    // height.
    return {static_cast<float>(alignment % 3) * 0.5f, static_cast<float>(alignment / 3) * 0.5f};
}

} // namespace

Rectf RectOffset::Add(const Rectf& rect) const
{
    return {rect.x - static_cast<float>(left), rect.y - static_cast<float>(top),
            rect.width + static_cast<float>(left + right), rect.height + static_cast<float>(top + bottom)};
}

// Takes back what Add puts on. Nothing is clamped: 10 on both sides of a width of 15 leaves -5.
Rectf RectOffset::Remove(const Rectf& rect) const
{
    return {rect.x + static_cast<float>(left), rect.y + static_cast<float>(top),
            rect.width - static_cast<float>(left + right), rect.height - static_cast<float>(top + bottom)};
}

Texture2D* GUIStyleState::GetBackground() const
{
    return background.Resolve();
}

void GUIStyle::SetColor(const ColorRGBAf& color)
{
    Values().color = color;
}

const ColorRGBAf& GUIStyle::GetColor()
{
    return Values().color;
}

void GUIStyle::SetBackgroundColor(const ColorRGBAf& color)
{
    Values().backgroundColor = color;
}

const ColorRGBAf& GUIStyle::GetBackgroundColor()
{
    return Values().backgroundColor;
}

void GUIStyle::SetContentColor(const ColorRGBAf& color)
{
    Values().contentColor = color;
}

const ColorRGBAf& GUIStyle::GetContentColor()
{
    return Values().contentColor;
}

void GUIStyle::SetGUIEnabled(bool enabled)
{
    Values().enabled = enabled;
}

bool GUIStyle::GetGUIEnabled()
{
    return Values().enabled;
}

// Halves only the alpha while the GUI is disabled, so 0.8 becomes 0.4 and the colour itself stays.
ColorRGBAf GUIStyle::WithEnabledAlpha(const ColorRGBAf& color)
{
    ColorRGBAf tinted = color;
    if (!Values().enabled)
        tinted.a *= 0.5f;
    return tinted;
}

void GUIStyle::SetDefaultFont(Font* font)
{
    Values().defaultFont = font != nullptr ? font : GetBuiltinFont();
}

// Later checks override earlier ones: hover, then keyboard focus, then active. A state counts only
// if it has a background, so a style that defines just a normal look falls through to normal.
const GUIStyleState& GUIStyle::GetState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    const GUIStyleState& hoverState = on ? onHover : hover;
    const GUIStyleState& activeState = on ? onActive : active;
    const GUIStyleState& focusedState = on ? onFocused : focused;
    const GUIStyleState* candidate = nullptr;
    if (isHover && hoverState.GetBackground() != nullptr)
        candidate = &hoverState;
    // Focus without a focused background borrows the hover look, even when the mouse is elsewhere.
    if (hasKeyboardFocus)
    {
        if (focusedState.GetBackground() != nullptr)
            candidate = &focusedState;
        else if (hoverState.GetBackground() != nullptr)
            candidate = &hoverState;
    }
    // Active also needs hover, so a pressed control loses this look while the mouse is dragged off
    // it.
    if (isActive && isHover && activeState.GetBackground() != nullptr)
        candidate = &activeState;
    // A disabled GUI ignores hover, focus and active, but still tells on from off below.
    if (Values().enabled && candidate != nullptr)
        return *candidate;
    if (on && onNormal.GetBackground() != nullptr)
        return onNormal;
    return normal;
}

// Tries the style's own font, then the shared default, then the built-in one, and returns null
// only after logging that all three failed. Callers must handle that null.
Font* GUIStyle::GetCurrentFont() const
{
    if (Font* own = font.Resolve())
        return own;
    if (Font* fallback = Values().defaultFont.Resolve())
        return fallback;
    if (Font* builtin = GetBuiltinFont())
        return builtin;
    LogConsoleMessage("Couldn't load default font or font material!", 0, "Runtime/GUI/GUIStyle", __LINE__, kLogLog);
    return nullptr;
}

TextMeshGenerator2* GUIStyle::GetGenerator(const Rectf& rect, const UTF16Text& content, Texture* image) const
{
    // Stays 0 for a style that does not wrap.
    float wrapWidth = 0.0f;
    int size = fontSize;
    int style = fontStyle;
    if (wordWrap)
    {
        const Rectf c = padding.Remove(rect);
        if (imagePosition == kImageOnly)
            return nullptr;
        wrapWidth = c.width;
        const Vector2f imageSize = ImageSize(image);
        if (imagePosition == kImageLeft && imageSize.x > 0.0f)
        {
            // The text gets what the scaled image leaves. For content 100 by 20 and an image 64 by
            // 40 the scale is min(1.5625, 0.5) = 0.5, so text wraps at 100 - 32 = 68. The image is
            // never enlarged here.
            const float scale = std::clamp(std::min(c.width / imageSize.x, c.height / imageSize.y), 0.0f, 1.0f);
            wrapWidth = c.width - Snap(imageSize.x * scale);
        }
        // Overrides apply only to the style's own font.
        if (font.Resolve() == nullptr)
            size = style = 0;
    }
    Font* currentFont = GetCurrentFont();
    if (currentFont == nullptr)
        return nullptr;
    return TextMeshGenerator2::Get(content, currentFont, alignment, wrapWidth, kGeneratorTabSize, size, style);
}

Vector2f GUIStyle::TextSize(const Rectf& rect, const UTF16Text& content, Texture* image) const
{
    // Returns early, so no mesh is requested when there is no text to show.
    if (content.length == 0 || imagePosition == kImageOnly)
        return {0.0f, 0.0f};
    const TextMeshGenerator2* generator = GetGenerator(rect, content, image);
    if (generator == nullptr)
        return {0.0f, 0.0f};
    return {generator->GetRect().width, generator->GetRect().height};
}

// Measures the text first, shrinks the image into the room left over, places the two as one block
// by the alignment, and last decides whether to clip. A part with no width keeps its default
// rectangle.
GUIContentLayout GUIStyle::LayoutContent(const Rectf& rect, const UTF16Text& content, Texture* image,
                                         const GUIStyleState& state) const
{
    GUIContentLayout layout;
    const Rectf c = padding.Remove(rect);
    Vector2f text(0.0f, 0.0f);
    if (imagePosition != kImageOnly && content.length != 0)
    {
        // Gets the full rectangle, not c, because GetGenerator removes the padding itself.
        layout.generator = GetGenerator(rect, content, image);
        if (layout.generator != nullptr)
            text = Vector2f(layout.generator->GetRect().width, layout.generator->GetRect().height);
    }
    Vector2f picture = imagePosition != kTextOnly ? ImageSize(image) : Vector2f(0.0f, 0.0f);
    Vector2f total(0.0f, 0.0f);
    // Rounds both sides to whole pixels, so a strongly shrunk image can reach zero width and is
    // then not placed.
    const auto scaleImage = [&picture](float scale) {
        picture = Vector2f(Snap(picture.x * scale), Snap(picture.y * scale));
    };
    switch (imagePosition)
    {
    case kImageLeft:
        // With content 100 by 20, text 60 wide and an image 80 by 40, both ratios are 0.5 and the
        // image becomes 40 by 20. If the text fills the width, the clamp gives 0 and the image is
        // left out.
        if (picture.x > 0.0f)
            scaleImage(std::clamp(std::min((c.width - text.x) / picture.x, c.height / picture.y), 0.0f, 1.0f));
        total = Vector2f(picture.x + text.x, std::max(picture.y, text.y));
        break;
    case kImageAbove:
        // Here the text takes height instead: content 100 by 50, text 20 high and an image 60 by
        // 60 give min(1.67, 0.5), so 30 by 30.
        if (picture.x > 0.0f)
            scaleImage(std::clamp(std::min(c.width / picture.x, (c.height - text.y) / picture.y), 0.0f, 1.0f));
        total = Vector2f(std::max(picture.x, text.x), picture.y + text.y);
        break;
    case kImageOnly:
        // The factor stops at 1, so an image smaller than the content keeps its size.
        if (picture.x > 0.0f)
            scaleImage(std::min(std::min(c.width / picture.x, c.height / picture.y), 1.0f));
        total = picture;
        break;
    case kTextOnly:
        total = text;
        break;
    default:
        break;
    }

    const Vector2f factors = AlignmentFactors(alignment);
    // Spare room is shared out by the factor: width 100 at c.x 10 with a 40 wide block centred
    // gives 60 * 0.5 + 10 = 40. A block wider than the content makes the room negative and, when
    // centred, sticks out equally on both sides.
    const float x = Snap((c.width - total.x) * factors.x + c.x + contentOffset.x);
    const float y = Snap((c.height - total.y) * factors.y + c.y + contentOffset.y);
    // The state's text colour tints only the text; the image takes just the shared colours.
    layout.textColor = WithEnabledAlpha(state.textColor * Values().color * Values().contentColor);
    layout.imageColor = WithEnabledAlpha(Values().color * Values().contentColor);

    // Tests the scaled size, so an image shrunk to nothing counts as absent.
    const bool hasImage = picture.x > 0.0f;
    const bool hasText = text.x > 0.0f;
    switch (imagePosition)
    {
    case kImageLeft:
        if (hasImage)
            layout.imageRect = Rectf(x, y + (total.y - picture.y) * 0.5f, picture.x, picture.y);
        // Text starts one pixel after the image, or at x without one, and is centred on the
        // block's height: 12 high text in a 20 high block moves down 4.
        if (hasText)
            layout.textRect = Rectf(hasImage ? x + picture.x + 1.0f : x, y + (total.y - text.y) * 0.5f, text.x, text.y);
        break;
    case kImageAbove:
    case kImageOnly:
        // For an image alone the block is as wide as the image, so centring adds nothing.
        if (hasImage)
            layout.imageRect = Rectf(Snap(x + (total.x - picture.x) * 0.5f), y, picture.x, picture.y);
        if (hasText && imagePosition == kImageAbove)
            layout.textRect = Rectf(Snap(x + (total.x - text.x) * 0.5f), y + picture.y, text.x, text.y);
        break;
    case kTextOnly:
        if (hasText)
            layout.textRect = Rectf(x, y, text.x, text.y);
        break;
    default:
        break;
    }

    // Content that fits gets no clip even when the style asks for clipping.
    if (clipping != 0 && (total.x > c.width || total.y > c.height))
    {
        layout.clips = true;
        // The clip area moves with the content and clip offsets, and is then limited by the
        // rectangle last given to SetGUIClipRect.
        layout.clipRect = Moved(c, contentOffset + clipOffset);
        ClipRectToRect(layout.clipRect, GetGUIClipRect());
    }
    return layout;
}

Rectf GUIStyle::GetDrawPosition(const Rectf& position) const
{
    const float width = fixedWidth != 0.0f ? fixedWidth : position.width;
    const float height = fixedHeight != 0.0f ? fixedHeight : position.height;
    const float x = Snap(position.x);
    const float y = Snap(position.y);
    return {x, y, Snap(position.x + width) - x, Snap(position.y + height) - y};
}

// Rounds the size by itself, so a width of 10.4 is 10 wherever the rectangle starts, unlike in
// GetDrawPosition.
Rectf GUIStyle::GetSelectionDrawPosition(const Rectf& position) const
{
    const float width = fixedWidth != 0.0f ? fixedWidth : position.width;
    const float height = fixedHeight != 0.0f ? fixedHeight : position.height;
    return {Snap(position.x), Snap(position.y), Snap(width), Snap(height)};
}

// Takes the clip offset back off, leaving the content offset in place.
Vector2f GUIStyle::SelectionPoint(const Rectf& position, const UTF16Text& content, Texture* image, int index) const
{
    return GetCursorPixelPosition(position, content, image, index) - clipOffset;
}

Rectf GUIStyle::GetCursorRect(const Rectf& position, const UTF16Text& content, Texture* image, int index,
                              bool pullBackAtEnd) const
{
    Vector2f point = SelectionPoint(position, content, image, index);
    // At the end of text that fills the rectangle, the one-pixel cursor would start just past the
    // right edge: for x 0 and width 100 it moves from 100 to 99.
    if (pullBackAtEnd && index == content.length && point.x >= position.x + position.width)
        point.x -= 1.0f;
    return {point.x, point.y, 1.0f, GetLineHeight()};
}

std::vector<Rectf> GUIStyle::GetSelectionRects(const Rectf& position, const UTF16Text& content, Texture* image,
                                               int first, int last) const
{
    const float h = GetLineHeight();
    const Rectf c = padding.Remove(position);
    // The indices may come in either order, as when selecting backwards, so they are sorted first.
    const Vector2f p1 = SelectionPoint(position, content, image, std::min(first, last));
    const Vector2f p2 = SelectionPoint(position, content, image, std::max(first, last));
    if (p1.y == p2.y)
        return {Rectf(p1.x, p1.y, p2.x - p1.x + 1.0f, h)};
    std::vector<Rectf> rects {Rectf(p1.x, p1.y, c.x + c.width - p1.x, h),
                              Rectf(c.x, p1.y + h, c.width, p2.y - p1.y - h)};
    // A selection ending at the very start of a line covers nothing there, so that line gets no
    // rectangle.
    if (p2.x != c.x)
        rects.emplace_back(c.x, p2.y, p2.x - c.x + 1.0f, h);
    return rects;
}

std::vector<Rectf> GUIStyle::GetCompositionUnderlineRects(const Rectf& position, const UTF16Text& content,
                                                          Texture* image, int first, int last) const
{
    const float h = GetLineHeight();
    const Rectf c = padding.Remove(position);
    const Vector2f p1 = SelectionPoint(position, content, image, std::min(first, last));
    const Vector2f p2 = SelectionPoint(position, content, image, std::max(first, last));
    // Three percent of the line height but at least a pixel: 20 gives 1 and 50 gives 1.5.
    const float thickness = std::max(h * 0.03f, 1.0f);
    std::vector<Rectf> rects;
    float x = p1.x;
    float y = p1.y;
    // One bar for each line before the last; the 0.01 keeps a tiny rounding difference from adding
    // a line. Without a font h is 0 and y could not advance, but both points are then equal and
    // the loop does not run.
    while (p2.y - 0.01f > y)
    {
        rects.emplace_back(x, y + h * 0.95f - thickness, c.x + c.width - x + 1.0f, thickness);
        y += std::ceil(h);
        // Only the first line starts at the selection; the following ones start at the content's
        // left edge.
        x = c.x;
    }
    rects.emplace_back(x, y + h * 0.95f - thickness, p2.x - x + 1.0f, thickness);
    return rects;
}

// Adds up the unscaled image and the text: text 40 by 16 beside an image 20 by 20 with padding 4
// on each side gives 68 by 28. A fixed side replaces its sum, padding included.
Vector2f GUIStyle::CalcSize(const UTF16Text& content, Texture* image) const
{
    if (fixedWidth != 0.0f && fixedHeight != 0.0f)
        return {fixedWidth, fixedHeight};
    const Vector2f text = TextSize(Rectf(), content, image);
    const Vector2f picture = imagePosition != kTextOnly ? ImageSize(image) : Vector2f(0.0f, 0.0f);
    Vector2f size(0.0f, 0.0f);
    switch (imagePosition)
    {
    case kImageLeft: size = Vector2f(picture.x + text.x, std::max(text.y, picture.y)); break;
    case kImageAbove: size = Vector2f(std::max(text.x, picture.x), text.y + picture.y); break;
    case kImageOnly: size = picture; break;
    case kTextOnly: size = text; break;
    default: break;
    }
    const bool hasText = content.length != 0 && imagePosition != kImageOnly;
    const bool hasImage = image != nullptr && imagePosition != kTextOnly;
    // Empty content still takes one line of height, so an empty text control does not collapse to
    // its padding.
    if (!hasText && !hasImage && imagePosition != kImageOnly)
        size.y = GetLineHeight();
    return {fixedWidth != 0.0f ? fixedWidth : size.x + static_cast<float>(padding.left + padding.right),
            fixedHeight != 0.0f ? fixedHeight : size.y + static_cast<float>(padding.top + padding.bottom)};
}

float GUIStyle::CalcHeight(const UTF16Text& content, Texture* image, float width) const
{
    if (fixedHeight != 0.0f)
        return fixedHeight;
    // The tall rectangle matters for an image on the left: its scale in GetGenerator is then
    // limited by the width in nearly all cases, not by a height that is still unknown.
    const TextMeshGenerator2* generator = GetGenerator(Rectf(0.0f, 0.0f, width, kMeasureHeight), content, image);
    const float text = generator != nullptr ? generator->GetRect().height : 0.0f;
    // The image counts with its full height here, not a scaled one.
    const float picture = image != nullptr ? static_cast<float>(image->GetDataHeight()) : 0.0f;
    float height = 0.0f;
    switch (imagePosition)
    {
    case kImageLeft: height = std::max(text, picture); break;
    case kImageAbove: height = text + picture; break;
    case kImageOnly: height = picture; break;
    case kTextOnly: height = text; break;
    default: break;
    }
    return height + static_cast<float>(padding.top + padding.bottom);
}

// Returns the minimum in x and the maximum in y.
Vector2f GUIStyle::CalcMinMaxWidth(const UTF16Text& content, Texture* image) const
{
    if (fixedWidth != 0.0f)
        return {fixedWidth, fixedWidth};
    float maxWidth = 0.0f;
    Font* currentFont = GetCurrentFont();
    if (currentFont != nullptr && content.length != 0 && imagePosition != kImageOnly)
    {
        const bool ownFont = font.Resolve() != nullptr;
        // Bypasses GetGenerator to pass wrap width 0, since the maximum is the width of the text
        // without wrapping.
        const TextMeshGenerator2* generator =
            TextMeshGenerator2::Get(content, currentFont, alignment, 0.0f, kGeneratorTabSize,
                                    ownFont ? fontSize : 0, ownFont ? fontStyle : 0);
        if (generator != nullptr)
            maxWidth = generator->GetRect().width;
    }
    // Wrapped text can shrink to 32 but no further than its own width: 200 gives 32, while 20
    // stays 20.
    float minWidth = wordWrap ? std::min(maxWidth, kMinWrapWidth) : maxWidth;
    if (image != nullptr)
    {
        const auto imageWidth = static_cast<float>(image->GetDataWidth());
        switch (imagePosition)
        {
        // Stacked parts need the wider of the two, while side by side their widths add up.
        case kImageAbove:
            minWidth = std::max(minWidth, imageWidth);
            maxWidth = std::max(maxWidth, imageWidth);
            break;
        case kImageOnly: minWidth = maxWidth = imageWidth; break;
        case kImageLeft:
            minWidth += imageWidth;
            maxWidth += imageWidth;
            break;
        default: break;
        }
    }
    const auto horizontal = static_cast<float>(padding.left + padding.right);
    return {minWidth + horizontal, maxWidth + horizontal};
}

// Gives 0 when no font can be found, so rectangles built from it have no height.
float GUIStyle::GetLineHeight() const
{
    const Font* currentFont = GetCurrentFont();
    return currentFont != nullptr ? currentFont->GetLineSpacing(fontSize) : 0.0f;
}

// The mesh answers relative to the padded content, and both offsets are added on top. Without a
// mesh the result is (0, 0), whatever the position.
Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& position, const UTF16Text& content, Texture* image,
                                          int index) const
{
    const TextMeshGenerator2* generator = GetGenerator(position, content, image);
    if (generator == nullptr)
        return {0.0f, 0.0f};
    return generator->GetCursorPosition(padding.Remove(position), index) + contentOffset + clipOffset;
}

int GUIStyle::GetCursorStringIndex(const Rectf& position, const UTF16Text& content, Texture* image,
                                   Vector2f point) const
{
    const TextMeshGenerator2* generator = GetGenerator(position, content, image);
    if (generator == nullptr)
        return 0;
    // Removes the same offsets that GetCursorPixelPosition adds, so the two must change together
    // or clicks would pick the wrong character. Offsets of 5 and -20 move the cursor by -15, and
    // the point here by 15.
    return generator->GetCursorIndexAtPosition(padding.Remove(position), point - (contentOffset + clipOffset));
}
