#include "Frameworks/ui/SegmentedControl.h"

#include "Frameworks/ui/Render.h"
#include "Frameworks/ui/TextLayout.h"

#include <cairo.h>

#include <algorithm>

namespace ui {

SegmentedControl::SegmentedControl(std::vector<std::string> items, Rect frame) : Control(frame), items_(std::move(items))
{
    setOpaque(false);
}

std::string SegmentedControl::titleForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() ? items_[std::size_t(index)] : std::string();
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    selected_ = index >= 0 && index < numberOfSegments() ? index : kNoSegment;
}

bool SegmentedControl::handleTap(Point point)
{
    if (!isEnabled() || items_.empty())
        return true;
    const Rect b = bounds();
    const int index = std::clamp(static_cast<int>((point.x - b.minX()) / (b.width() / float(items_.size()))), 0,
                                 numberOfSegments() - 1);
    selected_ = index;
    sendActionsForControlEvents(ControlEventValueChanged);
    if (momentary_)
        selected_ = kNoSegment;
    return true;
}

namespace {

// Room kept on each side of a title inside its segment.
constexpr float kTitleInset = 3;

// Unselected titles in a tint: a white tint stays white (such controls sit
// on a tinted bar); any other is made opaque and dark, since a faint or
// mid-tone tint over the pale rows tinted controls sit on cannot be read.
Color readableTitle(const Color& tint)
{
    if (tint.red > 0.9f && tint.green > 0.9f && tint.blue > 0.9f)
        return Color::rgba(tint.red, tint.green, tint.blue);
    return Color::rgba(tint.red * 0.45f, tint.green * 0.45f, tint.blue * 0.45f);
}

void setSource(cairo_t* cr, const Color& color)
{
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
}

TextStyle titleStyle(Font font)
{
    return {font, LineBreakMode::TailTruncation, TextAlignment::Center, 1};
}

// How light the colour looks over the white or pale rows it is drawn on.
float lightnessOverWhite(const Color& color)
{
    return ((color.red + color.green + color.blue) / 3) * color.alpha + (1 - color.alpha);
}

}  // namespace

Font SegmentedControl::titleFontForSegmentAtIndex(int index) const
{
    const float room = bounds().width() / float(std::max(numberOfSegments(), 1)) - 2 * kTitleInset;
    const std::string title = titleForSegmentAtIndex(index);
    Font font = Font::boldSystemFontOfSize(13);
    while (font.pointSize > 9 && measureText(title, titleStyle(font), {0, 1000}).width > room)
        font.pointSize -= 1;
    return font;
}

void SegmentedControl::drawRect(cairo_t* cr, Rect)
{
    // Untinted: a white body with a blue selection. Tinted: an outline in
    // the tint, the selection filled with it, the other titles in a readable
    // form of it.
    const Rect b = bounds();
    if (items_.empty())
        return;
    const bool tinted = tintColor().has_value();
    const Color accent = tintColor().value_or(Color::rgba(0.2f, 0.45f, 0.85f));
    const Color plainTitle = tinted ? readableTitle(accent) : Color::rgba(0.3f, 0.3f, 0.35f);
    const bool lightAccent = lightnessOverWhite(accent) > 0.7f;
    const Color selectedTitle = lightAccent ? Color::rgba(0.3f, 0.3f, 0.35f) : Color::whiteColor();
    const float width = b.width() / float(items_.size());
    addRoundedRect(cr, b.minX() + 0.5f, b.minY() + 0.5f, b.width() - 1, b.height() - 1, 5);
    if (!tinted) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
    }
    setSource(cr, tinted ? accent : Color::rgba(0.5f, 0.5f, 0.55f));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (int i = 0; i < numberOfSegments(); ++i) {
        const Rect segment{b.minX() + width * float(i), b.minY(), width, b.height()};
        if (i == selected_) {
            cairo_rectangle(cr, segment.minX() + 1, segment.minY() + 1, segment.width() - 2, segment.height() - 2);
            setSource(cr, accent);
            cairo_fill(cr);
        }
        const TextStyle style = titleStyle(titleFontForSegmentAtIndex(i));
        const Size size = measureText(items_[std::size_t(i)], style, {width, b.height()});
        drawText(cr, items_[std::size_t(i)], style,
                 {segment.minX(), segment.minY() + (segment.height() - size.height) / 2, width, size.height},
                 i == selected_ ? selectedTitle : plainTitle);
    }
}

}  // namespace ui
