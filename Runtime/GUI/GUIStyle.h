#pragma once

#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector2.h"

class Font;
class Material;
class TextMeshGenerator2;
class Texture;
class Texture2D;
class UTF16Text;

// Margins around a rectangle, in pixels.
struct RectOffset
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    Rectf Add(const Rectf& rect) const;
    Rectf Remove(const Rectf& rect) const;
};

// One look of a control: its background image and text colour.
struct GUIStyleState
{
    PPtr<Texture2D> background;
    ColorRGBAf textColor {0.0f, 0.0f, 0.0f, 1.0f};

    // A live background texture, or null.
    Texture2D* GetBackground() const;
};

// Where a control's content goes inside its rectangle, and whether it must
// be cut to the content rectangle.
struct GUIContentLayout
{
    TextMeshGenerator2* generator = nullptr;
    Rectf textRect;
    Rectf imageRect;
    ColorRGBAf textColor;
    ColorRGBAf imageColor;
    bool clips = false;
    Rectf clipRect;
};

// How a control looks and measures: a background per interaction state,
// nine-slice borders, padding, alignment and wrapping, an image beside or
// above the text, fixed sizes and a font. The managed style fills this
// record; GUI pixels, y down.
class GUIStyle
{
public:
    enum ImagePosition
    {
        kImageLeft,
        kImageAbove,
        kImageOnly,
        kTextOnly
    };

    // States of a control that is off, then of one that is on.
    GUIStyleState normal, hover, active, focused;
    GUIStyleState onNormal, onHover, onActive, onFocused;
    RectOffset border;
    // Read only by the managed layout.
    RectOffset margin;
    RectOffset padding;
    RectOffset overflow;
    // 0 for the default font.
    PPtr<Font> font;
    int alignment = 0;
    bool wordWrap = false;
    int clipping = 0;
    int imagePosition = kImageLeft;
    Vector2f contentOffset;
    Vector2f clipOffset;
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    int fontSize = 0;
    int fontStyle = 0;

    // Process-wide tints and the enabled flag, set by scripts before drawing.
    static void SetColor(const ColorRGBAf& color);
    static const ColorRGBAf& GetColor();
    static void SetBackgroundColor(const ColorRGBAf& color);
    static const ColorRGBAf& GetBackgroundColor();
    static void SetContentColor(const ColorRGBAf& color);
    static const ColorRGBAf& GetContentColor();
    static void SetGUIEnabled(bool enabled);
    static bool GetGUIEnabled();
    // Null stores the built-in font, or none when it is missing.
    static void SetDefaultFont(Font* font);

    // The state that supplies background and text colour.
    const GUIStyleState& GetState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    // The style's font, else the default font, else the built-in one; null,
    // with a message, when none exists.
    Font* GetCurrentFont() const;
    // The laid-out text for rect from the text cache; null for image-only
    // wrapped content or without a font.
    TextMeshGenerator2* GetGenerator(const Rectf& rect, const UTF16Text& content, Texture* image) const;
    GUIContentLayout LayoutContent(const Rectf& rect, const UTF16Text& content, Texture* image,
                                   const GUIStyleState& state) const;

    void DrawBackground(const Rectf& rect, const GUIStyleState& state) const;
    void DrawContent(const Rectf& rect, const UTF16Text& content, Texture* image, const GUIStyleState& state) const;
    static void DrawText(const Rectf& rect, TextMeshGenerator2& generator, const ColorRGBAf& color);
    void Draw(const Rectf& position, const UTF16Text& content, Texture* image, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus) const;
    void DrawWithTextSelection(const Rectf& position, const UTF16Text& content, Texture* image, bool isHover,
                               bool isActive, bool on, bool hasKeyboardFocus, bool drawSelectionAsComposition,
                               int first, int last, const ColorRGBAf& cursorColor,
                               const ColorRGBAf& selectionColor) const;
    void DrawCursor(const Rectf& position, const UTF16Text& content, Texture* image, int index,
                    const ColorRGBAf& cursorColor) const;

    // The fixed sizes put in, then the right and bottom edges snapped with
    // the corner, so the snapped rectangle keeps its far edges.
    Rectf GetDrawPosition(const Rectf& position) const;
    // The fixed sizes put in, then each value snapped on its own.
    Rectf GetSelectionDrawPosition(const Rectf& position) const;
    // The rectangles of a text selection from first to last, in drawing
    // order; one line gives one, three lines three, fewer when the last line
    // is reached at its left edge.
    std::vector<Rectf> GetSelectionRects(const Rectf& position, const UTF16Text& content, Texture* image, int first,
                                         int last) const;
    // The text cursor before index; pullBackAtEnd brings a cursor at the end
    // of the text that stands on or past the right edge one pixel back.
    Rectf GetCursorRect(const Rectf& position, const UTF16Text& content, Texture* image, int index,
                        bool pullBackAtEnd) const;
    std::vector<Rectf> GetCompositionUnderlineRects(const Rectf& position, const UTF16Text& content, Texture* image,
                                                    int first, int last) const;

    Vector2f CalcSize(const UTF16Text& content, Texture* image) const;
    float CalcHeight(const UTF16Text& content, Texture* image, float width) const;
    // x the minimum, y the maximum width.
    Vector2f CalcMinMaxWidth(const UTF16Text& content, Texture* image) const;
    float GetLineHeight() const;
    Vector2f GetCursorPixelPosition(const Rectf& position, const UTF16Text& content, Texture* image,
                                    int index) const;
    int GetCursorStringIndex(const Rectf& position, const UTF16Text& content, Texture* image, Vector2f point) const;

private:
    // Disabled controls draw at half alpha.
    static ColorRGBAf WithEnabledAlpha(const ColorRGBAf& color);
    Vector2f TextSize(const Rectf& rect, const UTF16Text& content, Texture* image) const;
    // The cursor position with the clip offset taken off, as the rectangles use it.
    Vector2f SelectionPoint(const Rectf& position, const UTF16Text& content, Texture* image, int index) const;
    void FillRects(const std::vector<Rectf>& rects, const Rectf& position, const ColorRGBAf& color) const;
};

// Made on first use from the built-in GUI shaders, kept for the run; null
// while the shader is missing. The blend material draws backgrounds, images
// and the cursor and selection; the blit material is for scripts.
Material* GetGUIBlendMaterial();
Material* GetGUIBlitMaterial();
Material* GetGUITextMaterial();
