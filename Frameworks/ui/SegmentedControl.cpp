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

void SegmentedControl::drawRect(cairo_t* cr, Rect)
{
    const Rect b = bounds();
    if (items_.empty())
        return;
    const float width = b.width() / float(items_.size());
    addRoundedRect(cr, b.minX() + 0.5f, b.minY() + 0.5f, b.width() - 1, b.height() - 1, 5);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.55);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    const TextStyle style{Font::boldSystemFontOfSize(13), LineBreakMode::TailTruncation, TextAlignment::Center, 1};
    for (int i = 0; i < numberOfSegments(); ++i) {
        const Rect segment{b.minX() + width * float(i), b.minY(), width, b.height()};
        if (i == selected_) {
            cairo_rectangle(cr, segment.minX() + 1, segment.minY() + 1, segment.width() - 2, segment.height() - 2);
            cairo_set_source_rgb(cr, 0.2, 0.45, 0.85);
            cairo_fill(cr);
        }
        const Size size = measureText(items_[std::size_t(i)], style, {width, b.height()});
        drawText(cr, items_[std::size_t(i)], style,
                 {segment.minX(), segment.minY() + (segment.height() - size.height) / 2, width, size.height},
                 i == selected_ ? Color::whiteColor() : Color::rgba(0.3f, 0.3f, 0.35f));
    }
}

}  // namespace ui
