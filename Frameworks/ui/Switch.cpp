/*
 * Holds one on/off state and draws it as a pill with a round knob at one end. A tap on an enabled
 * switch flips the state and sends the event, while setOn changes it silently.
 */
#include "Frameworks/ui/Switch.h"

#include "Frameworks/ui/Render.h"

#include <cairo.h>

namespace ui {

Switch::Switch(Rect frame) : Control(frame)
{
    setOpaque(false);
}

void Switch::setOn(bool on, bool)
{
    on_ = on;
}

bool Switch::handleTap(Point)
{
    if (isEnabled()) {
        on_ = !on_;
        sendActionsForControlEvents(ControlEventValueChanged);
    }
    // A disabled switch still takes the tap, without changing.
    return true;
}

void Switch::drawRect(cairo_t* cr, Rect)
{
    const Rect b = bounds();
    const float radius = b.height() / 2;
    addRoundedRect(cr, b.minX(), b.minY(), b.width(), b.height(), radius);
    if (on_) {
        const Color accent = tintColor().value_or(Color::rgba(0.2f, 0.5f, 0.9f));
        cairo_set_source_rgba(cr, accent.red, accent.green, accent.blue, accent.alpha);
    } else
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_fill(cr);
    // At 79 by 27 the knob's centre is 65.5 when on, 13.5 when off.
    const float knobX = on_ ? b.maxX() - radius : b.minX() + radius;
    cairo_arc(cr, knobX, b.minY() + radius, radius - 1, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

}  // namespace ui
