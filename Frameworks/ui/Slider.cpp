/*
 * Keeps a value within a range and paints it as a track with a knob. Changes from code and from
 * taps both end in setValue, which clamps; slideTo adds the enabled check and the event, so
 * setting a value from code is silent. drawRect derives the knob's place from value and range each
 * time.
 */
#include "Frameworks/ui/Slider.h"

#include "Frameworks/ui/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace ui {

Slider::Slider(Rect frame) : Control(frame)
{
    setOpaque(false);
}

void Slider::setValue(float value, bool)
{
    // The upper bound is raised to the minimum because std::clamp is undefined when its bounds
    // cross; with minimum 5 and maximum 1, the value becomes 5.
    value_ = std::clamp(value, minimum_, std::max(minimum_, maximum_));
}

void Slider::setMinimumValue(float minimum)
{
    minimum_ = minimum;
    // Pulls the stored value into the new range: 0.2 becomes 0.5 when the minimum rises to 0.5.
    setValue(value_);
}

void Slider::setMaximumValue(float maximum)
{
    maximum_ = maximum;
    setValue(value_);
}

void Slider::slideTo(float value)
{
    if (!isEnabled())
        return;
    setValue(value);
    sendActionsForControlEvents(ControlEventValueChanged);
}

bool Slider::handleTap(Point point)
{
    const Rect b = bounds();
    // With range 0 to 10 and width 200, a tap at 50 gives 2.5; a zero width counts as the minimum.
    const float share = b.width() > 0 ? (point.x - b.minX()) / b.width() : 0;
    slideTo(minimum_ + share * (maximum_ - minimum_));
    return true;
}

void Slider::drawRect(cairo_t* cr, Rect)
{
    // Each part is its picture when one is set, else the slider's own line
    // or knob.
    const Rect b = bounds();
    const float middle = b.minY() + b.height() / 2;
    const float range = maximum_ - minimum_;
    const float share = range > 0 ? (value_ - minimum_) / range : 0;
    const Size thumb = thumbImage_ ? thumbImage_->size() : Size{b.height(), b.height()};
    // The thumb travels the width less its own, so it stays inside: width 200, thumb 23 and share
    // 0.5 give 88.5.
    const float thumbX = b.minX() + share * (b.width() - thumb.width);
    const float x = thumbX + thumb.width / 2;
    cairo_set_line_width(cr, 3);
    if (minimumTrackImage_) {
        minimumTrackImage_->drawInRect(cr, {b.minX(), b.minY(), x - b.minX(), b.height()});
    } else {
        cairo_set_source_rgb(cr, 0.2, 0.5, 0.9);
        cairo_move_to(cr, b.minX(), middle);
        cairo_line_to(cr, x, middle);
        cairo_stroke(cr);
    }
    if (maximumTrackImage_) {
        maximumTrackImage_->drawInRect(cr, {x, b.minY(), b.maxX() - x, b.height()});
    } else {
        cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
        cairo_move_to(cr, x, middle);
        cairo_line_to(cr, b.maxX(), middle);
        cairo_stroke(cr);
    }
    if (thumbImage_) {
        thumbImage_->drawInRect(cr, {thumbX, b.minY() + (b.height() - thumb.height) / 2, thumb.width, thumb.height});
        return;
    }
    cairo_arc(cr, x, middle, b.height() / 2 - 1, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_stroke(cr);
}

}  // namespace ui
