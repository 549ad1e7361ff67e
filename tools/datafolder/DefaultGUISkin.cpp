/*
 * Spells out a GUI skin as a flat run of bytes and hands it to the writer. Each style is first
 * described as a StyleLook, built by small helpers that start from a plain or pictured style and
 * override what differs. FieldBytes then appends the looks and the skin's own fields one after
 * another. The calls add no field names, so the order and width of the appends are the format:
 * adding, dropping or moving one shifts everything stored after it.
 */
#include "tools/datafolder/DefaultGUISkin.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "tools/datafolder/DefaultScripts.h"
#include "tools/datafolder/DefaultTextures.h"
#include "tools/datafolder/StoredBytes.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
namespace ID = DefaultTextureFileID;

// Passed along with the bytes, because no live object exists that could tell the writer its class.
constexpr int kMonoBehaviourClassID = 114;
// Where the built-in resource table finds the built-in font.
constexpr std::int32_t kBuiltinFontFileID = 10102;

// Text anchors and image positions as the GUI numbers them.
constexpr std::int32_t kUpperLeft = 0;
constexpr std::int32_t kUpperCenter = 1;
constexpr std::int32_t kMiddleLeft = 3;
constexpr std::int32_t kMiddleCenter = 4;
constexpr std::int32_t kImageLeft = 0;

struct Rgba
{
    float r, g, b, a;
};

const Rgba kText{0.90f, 0.90f, 0.90f, 1.0f};
const Rgba kBrightText{1.0f, 1.0f, 1.0f, 1.0f};
const Rgba kDimText{0.75f, 0.75f, 0.75f, 1.0f};

struct Edges
{
    std::int32_t left = 0, right = 0, top = 0, bottom = 0;
};

constexpr Edges Even(std::int32_t width)
{
    return {width, width, width, width};
}

// The states in the style's order: normal, hover, active, focused, then
// the same four for a control that is switched on.
enum State
{
    kNormal,
    kHover,
    kActive,
    kFocused,
    kOnNormal,
    kOnHover,
    kOnActive,
    kOnFocused,
    kStateCount
};

// The defaults describe a style with no pictures: a background of 0 is written as an empty
// reference.
struct StyleLook
{
    const char* name;
    std::array<std::int32_t, kStateCount> backgrounds{};
    // Needs one entry per state: a missing one would be zero-filled, giving transparent black
    // text.
    std::array<Rgba, kStateCount> textColours{kText, kText, kText, kText, kText, kText, kText, kText};
    Edges border, padding, margin, overflow;
    std::int32_t imagePosition = kImageLeft;
    std::int32_t alignment = kUpperLeft;
    bool wordWrap = false;
    float contentOffsetY = 0.0f;
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    bool stretchWidth = true;
    bool stretchHeight = false;
};

// Pictures of the corner radius stretch only between their corners.
const Edges kPictureBorder = Even(kGameSkinCornerRadius);
constexpr float kBarThickness = 12.0f;

StyleLook PlainStyle(const char* name)
{
    StyleLook look;
    look.name = name;
    return look;
}

// One picture in every state.
StyleLook PictureStyle(const char* name, std::int32_t picture)
{
    StyleLook look = PlainStyle(name);
    look.backgrounds.fill(picture);
    look.border = kPictureBorder;
    return look;
}

// Raised when idle, lit when pointed at, sunk while pressed.
StyleLook PressableStyle(const char* name, std::int32_t idle, std::int32_t hover, std::int32_t pressed)
{
    // PictureStyle fills all eight states, so the four switched-on ones keep the idle picture and
    // the plain text colour.
    StyleLook look = PictureStyle(name, idle);
    look.backgrounds[kHover] = hover;
    look.backgrounds[kActive] = pressed;
    look.backgrounds[kFocused] = hover;
    look.textColours[kHover] = kBrightText;
    look.textColours[kActive] = kBrightText;
    return look;
}

StyleLook SwitchStyle(const char* name, const std::array<std::int32_t, kStateCount>& backgrounds)
{
    // The 0 is overwritten on the next line; PictureStyle is called here for its border.
    StyleLook look = PictureStyle(name, 0);
    look.backgrounds = backgrounds;
    look.textColours[kHover] = kBrightText;
    look.textColours[kOnHover] = kBrightText;
    look.padding = {6, 6, 3, 3};
    look.margin = Even(4);
    return look;
}

StyleLook FieldStyle(const char* name, bool wordWrap)
{
    // The on-normal, on-hover and on-active states keep this resting picture; only a focused field
    // looks the same switched on or off.
    StyleLook look = PictureStyle(name, ID::kTextField);
    look.backgrounds[kHover] = ID::kTextFieldHover;
    look.backgrounds[kActive] = ID::kTextFieldOn;
    look.backgrounds[kFocused] = ID::kTextFieldOn;
    look.backgrounds[kOnFocused] = ID::kTextFieldOn;
    // The fill has to come before the focused colour, which it would otherwise wipe out.
    look.textColours.fill(kDimText);
    look.textColours[kFocused] = kBrightText;
    look.padding = Even(4);
    look.margin = Even(4);
    look.wordWrap = wordWrap;
    return look;
}

// A bar's track or thumb: thin across, stretched along.
StyleLook BarStyle(const char* name, std::int32_t picture, bool horizontal)
{
    StyleLook look = PictureStyle(name, picture);
    (horizontal ? look.fixedHeight : look.fixedWidth) = kBarThickness;
    // The bar stretches only along the side that has no fixed size: a horizontal one is 12 high
    // with its width left free, a vertical one 12 wide with its height left free.
    look.stretchWidth = horizontal;
    look.stretchHeight = !horizontal;
    return look;
}

StyleLook ThumbStyle(const char* name)
{
    StyleLook look = PressableStyle(name, ID::kSliderThumb, ID::kSliderThumbHover, ID::kSliderThumbActive);
    look.fixedWidth = kBarThickness;
    look.fixedHeight = kBarThickness;
    // A thumb is a 12 by 12 square. Height does not stretch by default, so only the width has to
    // be switched off.
    look.stretchWidth = false;
    return look;
}

StyleLook ScrollThumbStyle(const char* name, std::int32_t picture, bool horizontal)
{
    // Pointing at the thumb changes nothing, since BarStyle gives every state the same picture;
    // only pressing swaps it.
    StyleLook look = BarStyle(name, picture, horizontal);
    look.backgrounds[kActive] = ID::kSliderThumbActive;
    return look;
}

// The skin's twenty slots in its stored order, under the names it gives them.
std::array<StyleLook, 20> SkinStyles()
{
    StyleLook box = PictureStyle("box", ID::kBox);
    box.padding = Even(4);
    box.margin = Even(4);
    box.alignment = kUpperCenter;

    // Pictures follow the State order. A pressed button looks the same whether it is on or off,
    // while the toggle below has a separate picture for each.
    StyleLook button = SwitchStyle("button", {ID::kButton, ID::kButtonHover, ID::kButtonActive, ID::kButtonHover,
                                              ID::kButtonOn, ID::kButtonOnHover, ID::kButtonActive, ID::kButtonOn});
    button.alignment = kMiddleCenter;

    StyleLook toggle = SwitchStyle("toggle", {ID::kToggle, ID::kToggleHover, ID::kToggleActive, ID::kToggleHover,
                                              ID::kToggleOn, ID::kToggleOnHover, ID::kToggleOnActive, ID::kToggleOn});
    toggle.alignment = kMiddleLeft;

    StyleLook label = PlainStyle("label");
    label.padding = Even(3);
    label.wordWrap = true;

    StyleLook window = PictureStyle("window", ID::kWindow);
    window.backgrounds[kOnNormal] = ID::kWindowOn;
    window.backgrounds[kOnHover] = ID::kWindowOn;
    window.backgrounds[kOnActive] = ID::kWindowOn;
    window.backgrounds[kOnFocused] = ID::kWindowOn;
    // The title sits in the top padding, above the window's controls.
    window.padding = {8, 8, 20, 8};
    window.alignment = kUpperCenter;
    // The content starts 20 below the top edge because of the padding, so moving the text up by 18
    // puts the title 2 below that edge.
    window.contentOffsetY = -18.0f;

    // DefaultGUISkinBytes stores these back to back with no count in front, so both their number
    // and their order belong to the layout.
    return {box,
            button,
            toggle,
            label,
            FieldStyle("linefield", false),
            FieldStyle("blockfield", true),
            window,
            BarStyle("horizontalslider", ID::kHorizontalSlider, true),
            ThumbStyle("horizontalsliderthumb"),
            BarStyle("verticalslider", ID::kVerticalSlider, false),
            ThumbStyle("verticalsliderthumb"),
            BarStyle("horizontalscrollbar", ID::kHorizontalScrollbar, true),
            ScrollThumbStyle("horizontalscrollbarthumb", ID::kHorizontalScrollbarThumb, true),
            PlainStyle("scrollleftbutton"),
            PlainStyle("scrollrightbutton"),
            BarStyle("verticalscrollbar", ID::kVerticalScrollbar, false),
            ScrollThumbStyle("verticalscrollbarthumb", ID::kVerticalScrollbarThumb, false),
            PlainStyle("scrollupbutton"),
            PlainStyle("scrolldownbutton"),
            PlainStyle("scrollregion")};
}

// Collects the stored form in one growing buffer; the order of the calls is the order of the
// fields.
class FieldBytes
{
public:
    void Int(std::int32_t value) { AppendWord(m_Bytes, static_cast<std::uint32_t>(value)); }
    void Float(float value)
    {
        std::uint32_t word = 0;
        // Copies the float's bit pattern; a cast would convert the value instead, turning 0.5 into
        // 0.
        std::memcpy(&word, &value, sizeof word);
        AppendWord(m_Bytes, word);
    }
    void Bool(bool value)
    {
        // The flag takes one byte and is then padded, so the next field starts on a four-byte
        // boundary.
        m_Bytes.push_back(value ? 1 : 0);
        AlignTo4(m_Bytes);
    }
    void String(const std::string& text) { AppendString(m_Bytes, text); }
    // An object of this file by its file ID; 0 for none.
    void Reference(std::int32_t fileID)
    {
        // A reference is two words: 0 for this file, then the object's ID in it. An empty one is
        // therefore two zeros.
        Int(0);
        Int(fileID);
    }
    void Colour(const Rgba& colour)
    {
        for (float channel : {colour.r, colour.g, colour.b, colour.a})
            Float(channel);
    }
    void Offsets(const Edges& edges)
    {
        for (std::int32_t edge : {edges.left, edges.right, edges.top, edges.bottom})
            Int(edge);
    }

    // Background and text colour alternate state by state, although StyleLook keeps them in two
    // arrays. Each state takes six words, two for the reference and four for the colour, so the
    // eight states fill 48.
    void Style(const StyleLook& look)
    {
        String(look.name);
        for (int state = 0; state < kStateCount; ++state)
        {
            Reference(look.backgrounds[state]);
            Colour(look.textColours[state]);
        }
        for (const Edges* edges : {&look.border, &look.padding, &look.margin, &look.overflow})
            Offsets(*edges);
        // Styles take the skin's font.
        Reference(0);
        Int(look.imagePosition);
        Int(look.alignment);
        Bool(look.wordWrap);
        // Text is clipped to the content rectangle.
        Int(1);
        // Only the second of these four differs between styles: the window stores 0, -18, 0, 0 and
        // the others four zeros.
        for (float offset : {0.0f, look.contentOffsetY, 0.0f, 0.0f})
            Float(offset);
        Float(look.fixedWidth);
        Float(look.fixedHeight);
        // The font's own size and style.
        Int(0);
        Int(0);
        Bool(look.stretchWidth);
        Bool(look.stretchHeight);
    }

    // Moves the buffer out, so this is the last call to make on the object.
    std::vector<std::uint8_t> Take() { return std::move(m_Bytes); }

private:
    std::vector<std::uint8_t> m_Bytes;
};
} // namespace

std::vector<std::uint8_t> DefaultGUISkinBytes()
{
    FieldBytes fields;
    // The scripted object's own header: no game object, enabled, its script, its name.
    fields.Reference(0);
    fields.Bool(true);
    fields.Reference(kGUISkinScriptFileID);
    fields.String("GameSkin");

    fields.Reference(kBuiltinFontFileID);
    for (const StyleLook& look : SkinStyles())
        fields.Style(look);
    // No custom styles.
    fields.Int(0);
    // The settings: both edit options, a white cursor blinking at the
    // platform's rate, a light blue selection.
    fields.Bool(true);
    fields.Bool(true);
    fields.Colour({1.0f, 1.0f, 1.0f, 1.0f});
    fields.Float(-1.0f);
    fields.Colour({0.5f, 0.5f, 1.0f, 1.0f});
    return fields.Take();
}

void AddDefaultGUISkin(SerializedFileWriter& writer)
{
    // Written straight from bytes, so unlike the other makers this one has no object to return for
    // later destruction.
    writer.AddObjectBytes(kDefaultGUISkinFileID, kMonoBehaviourClassID, DefaultGUISkinBytes());
}
