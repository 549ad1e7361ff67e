/*
 * Fills the frame with a linear cairo gradient, its start and end points scaled from the unit
 * square to the frame.
 */
#include "Frameworks/ui/GradientLayer.h"

#include <cairo.h>

namespace ui {

void GradientLayer::draw(cairo_t* cr) const
{
    if (colors.empty() || frame.width() <= 0 || frame.height() <= 0)
        return;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(
        frame.minX() + startPoint.x * frame.width(), frame.minY() + startPoint.y * frame.height(),
        frame.minX() + endPoint.x * frame.width(), frame.minY() + endPoint.y * frame.height());
    // Locations count only when there is one per colour. Otherwise three colours fall at 0, 0.5
    // and 1, and a single one at 0, which avoids dividing by zero.
    const bool located = locations.size() == colors.size();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const double offset = located ? locations[i] : colors.size() == 1 ? 0 : double(i) / double(colors.size() - 1);
        const Color& c = colors[i];
        cairo_pattern_add_color_stop_rgba(gradient, offset, c.red, c.green, c.blue, c.alpha);
    }
    cairo_rectangle(cr, frame.minX(), frame.minY(), frame.width(), frame.height());
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    // The context keeps its own reference to the pattern, so this releases only ours.
    cairo_pattern_destroy(gradient);
}

}  // namespace ui
