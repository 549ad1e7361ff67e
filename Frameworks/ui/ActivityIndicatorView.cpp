/*
 * Shows a spinner whose visibility follows two flags, animating and hidesWhenStopped. It starts
 * hidden, and its drawing is a still picture that does not depend on either flag.
 */
#include "Frameworks/ui/ActivityIndicatorView.h"

#include <cairo.h>

#include <cmath>

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(Rect frame) : View(frame)
{
    setOpaque(false);
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicatorView::startAnimating()
{
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating()
{
    animating_ = false;
    if (hidesWhenStopped_)
        setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    hidesWhenStopped_ = hides;
    // Takes effect at once: passing false reveals a stopped spinner, while a running one stays
    // visible either way.
    setHidden(hides && !animating_);
}

void ActivityIndicatorView::drawRect(cairo_t* cr, Rect)
{
    // Twelve spokes fading round the circle, as the spinner looks at rest.
    const Rect b = bounds();
    const double cx = b.minX() + b.width() / 2, cy = b.minY() + b.height() / 2;
    // The shorter side sets the radius, so the spinner stays round in any frame. At 20 x 20,
    // spokes run from 5 to 10 from the centre, 2.5 thick.
    const double outer = std::min(b.width(), b.height()) / 2, inner = outer / 2;
    cairo_set_line_width(cr, outer / 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int spoke = 0; spoke < 12; ++spoke) {
        const double angle = spoke * M_PI / 6;
        // Opacity climbs from 0.25 at spoke 0 to 1 at spoke 11.
        cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.25 + 0.75 * spoke / 11.0);
        cairo_move_to(cr, cx + inner * std::cos(angle), cy + inner * std::sin(angle));
        cairo_line_to(cr, cx + outer * std::cos(angle), cy + outer * std::sin(angle));
        cairo_stroke(cr);
    }
}

}  // namespace ui
