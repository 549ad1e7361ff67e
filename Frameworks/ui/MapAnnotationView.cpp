/*
 * Draws the pin and the callout's disclosure button with cairo, and turns a tap on an annotation
 * view into a selection. The view keeps no pointer to its map: handleTap climbs the superviews to
 * find it, then hands over the annotation, and the map decides whether a callout appears.
 */
#include "Frameworks/ui/MapAnnotationView.h"

#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/MapAnnotation.h"
#include "Frameworks/ui/MapView.h"

#include <cairo.h>

#include <numbers>

namespace ui {
namespace {

constexpr float kDisclosureSide = 29;

Color headColor(PinAnnotationColor color)
{
    switch (color) {
    case PinAnnotationColor::Green:
        return Color::rgba(0.1f, 0.75f, 0.2f);
    case PinAnnotationColor::Purple:
        return Color::rgba(0.6f, 0.2f, 0.8f);
    // Red shares the final return, which also covers a value outside the enumeration.
    case PinAnnotationColor::Red:
        break;
    }
    return Color::rgba(0.9f, 0.1f, 0.1f);
}

MapView* enclosingMapView(View* view)
{
    // The search starts at the parent, and gives null for a view that is not inside a map.
    for (View* up = view ? view->superview() : nullptr; up; up = up->superview())
        if (auto* map = dynamic_cast<MapView*>(up))
            return map;
    return nullptr;
}

class DetailDisclosureButton : public Button {
public:
    DetailDisclosureButton() : Button(ButtonType::Custom, {0, 0, kDisclosureSide, kDisclosureSide}) {}

    void drawRect(cairo_t* cr, Rect) override
    {
        // The radius is 13.5, so the 2-wide outline reaches 14.5, exactly half the 29-point side,
        // and is not cut off.
        const float r = kDisclosureSide / 2 - 1;
        cairo_arc(cr, kDisclosureSide / 2, kDisclosureSide / 2, r, 0, 2 * std::numbers::pi);
        cairo_set_source_rgb(cr, 0.15, 0.45, 0.95);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The chevron pointing right.
        cairo_move_to(cr, kDisclosureSide * 0.42, kDisclosureSide * 0.3);
        cairo_line_to(cr, kDisclosureSide * 0.62, kDisclosureSide * 0.5);
        cairo_line_to(cr, kDisclosureSide * 0.42, kDisclosureSide * 0.7);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
};

} // namespace

MapAnnotationView::MapAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier)
    : View({0, 0, PinAnnotationView::kPinWidth, PinAnnotationView::kPinHeight}), annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier))
{
    setBackgroundColor(std::nullopt);
    setOpaque(false);
}

bool MapAnnotationView::handleTap(Point)
{
    MapView* map = enclosingMapView(this);
    // Returning false reports the tap as unhandled when there is no map or no annotation to
    // select.
    if (!map || !annotation_)
        return false;
    map->selectAnnotation(annotation_);
    return true;
}

PinAnnotationView::PinAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier)
    : MapAnnotationView(std::move(annotation), std::move(reuseIdentifier))
{
}

void PinAnnotationView::drawRect(cairo_t* cr, Rect)
{
    const double middle = kPinWidth / 2;
    const double headRadius = 7;
    const double headY = headRadius + 1;
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, middle, headY);
    // The needle ends at the view's bottom edge, the edge MapView::placeView sets on the
    // coordinate. It is drawn before the head, which then covers its upper end.
    cairo_line_to(cr, middle, kPinHeight);
    cairo_stroke(cr);
    const Color head = headColor(pinColor_);
    cairo_arc(cr, middle, headY, headRadius, 0, 2 * std::numbers::pi);
    cairo_set_source_rgba(cr, head.red, head.green, head.blue, head.alpha);
    // Filling with preserve keeps the circle's path for the outline stroke below.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

std::shared_ptr<View> makeDetailDisclosureButton() { return std::make_shared<DetailDisclosureButton>(); }

} // namespace ui
