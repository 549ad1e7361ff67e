/*
 * Paints a cell background with cairo, choosing the shape by position_ and filling each area
 * before stroking its border. An end cell is made in two passes: a square strip 10 points high on
 * the side that meets its neighbour, then the full rounded outline clipped to the rest.
 */
#include "app/screens/CustomCellBackgroundView.h"

#include <cairo.h>

#include <cmath>
#include <initializer_list>

namespace quorva {

namespace {

constexpr double kRadius = 10;

void setColour(cairo_t* cr, const ui::Color& c)
{
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

// The rectangle with corners of radius 10: from the middle of the right side
// through the bottom right, bottom left, top left and top right arcs.
void addRoundedOutline(cairo_t* cr, double x, double y, double w, double h)
{
    // y grows downwards, so the angles run clockwise on screen; cairo_arc itself draws the
    // straight side from the previous point to each arc's start.
    const double minX = x, maxX = x + w, minY = y, maxY = y + h, midY = y + h / 2;
    cairo_move_to(cr, maxX, midY);
    cairo_arc(cr, maxX - kRadius, maxY - kRadius, kRadius, 0, M_PI / 2);
    cairo_arc(cr, minX + kRadius, maxY - kRadius, kRadius, M_PI / 2, M_PI);
    cairo_arc(cr, minX + kRadius, minY + kRadius, kRadius, M_PI, 3 * M_PI / 2);
    cairo_arc(cr, maxX - kRadius, minY + kRadius, kRadius, 3 * M_PI / 2, 2 * M_PI);
    cairo_close_path(cr);
}

void strokeOpenPath(cairo_t* cr, std::initializer_list<std::pair<double, double>> points)
{
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_stroke(cr);
}

}  // namespace

CustomCellBackgroundView::CustomCellBackgroundView(ui::Rect frame) : ui::View(frame)
{
    setOpaque(false);
}

void CustomCellBackgroundView::drawRect(cairo_t* cr, ui::Rect rect)
{
    const double x = rect.minX(), y = rect.minY(), w = rect.width(), h = rect.height();
    auto fillRect = [&](double rx, double ry, double rw, double rh) {
        setColour(cr, fillColor_);
        cairo_rectangle(cr, rx, ry, rw, rh);
        cairo_fill(cr);
        // Back to the border colour, since the open path stroked next sets none itself.
        setColour(cr, borderColor_);
    };
    auto drawOutline = [&] {
        addRoundedOutline(cr, x, y, w, h);
        setColour(cr, fillColor_);
        // Preserve keeps the path, which the border stroke below still needs.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1);
        setColour(cr, borderColor_);
        cairo_stroke(cr);
    };
    // The platform's default stroke width, used by the straight edges too.
    cairo_set_line_width(cr, 1);
    setColour(cr, borderColor_);
    switch (position_) {
    case kFirst:
        // With h = 44 the strip covers 34 to 44, and the clip to 0–34 then hides the outline's
        // rounded bottom corners. The clip must follow the strip, as it limits all later drawing.
        fillRect(0, h - 10, w, 10);
        strokeOpenPath(cr, {{0, h - 10}, {0, h}, {w, h}, {w, h - 10}});
        cairo_rectangle(cr, 0, 0, w, h - 10);
        cairo_clip(cr);
        drawOutline();
        break;
    case kInner:
        fillRect(x, y, w, h);
        // The top edge stays open.
        strokeOpenPath(cr, {{0, 0}, {0, h}, {w, h}, {w, 0}});
        break;
    case kLast:
        fillRect(0, 0, w, 10);
        strokeOpenPath(cr, {{0, 10}, {0, 0}});
        strokeOpenPath(cr, {{w, 0}, {w, 10}});
        cairo_rectangle(cr, 0, 10, w, h);
        cairo_clip(cr);
        drawOutline();
        break;
    default:
        drawOutline();
        break;
    }
}

}  // namespace quorva
