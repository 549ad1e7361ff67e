/*
 * Shows a region of the Mercator plane with annotations, overlays and one callout. The visible map
 * rectangle drives everything: the coordinate conversions scale by it, and annotation views are
 * placed again when it changes. The placed list pairs each annotation with its view, which may be
 * null; views leaving the map go to a reuse list if they carry an identifier. The delegate
 * supplies annotation views and overlay styles and hears taps on the callout's accessory. Land,
 * grid and overlays are drawn directly, while annotation views and the callout are subviews.
 */
#include "Frameworks/ui/MapView.h"

#include "Frameworks/ui/Control.h"
#include "Frameworks/ui/Label.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {
namespace {

constexpr float kCalloutWidth = 240;
constexpr float kCalloutHeight = 48;
constexpr float kCalloutPadding = 8;
// The world at first sight, as a map opens before any region is set.
const CoordinateRegion kWorldRegion{{0, 0}, {170, 360}};

struct Palette {
    Color land;
    Color lines;
};

Palette paletteFor(MapType type)
{
    switch (type) {
    case MapType::Satellite:
        // Zero alpha makes the grid invisible on satellite maps, though it is still stroked.
        return {Color::rgba(0.18f, 0.27f, 0.2f), Color::rgba(0.18f, 0.27f, 0.2f, 0)};
    case MapType::Hybrid:
        return {Color::rgba(0.18f, 0.27f, 0.2f), Color::rgba(0.95f, 0.85f, 0.4f, 0.7f)};
    case MapType::Standard:
        break;
    }
    return {Color::rgba(0.93f, 0.91f, 0.86f), Color::rgba(0.7f, 0.7f, 0.75f)};
}

// A round step of degrees giving a handful of lines over the span.
double graticuleStep(double spanDegrees)
{
    // Tries 1, 2 and 5 times each power of ten and takes the first step that divides the span into
    // at most 8 parts. A span of 30 gives 15 parts at step 2 and 6 at step 5, so the step is 5;
    // the whole 360 gives 50.
    for (double decade = 1e-5; decade < 1000; decade *= 10)
        for (const double factor : {1.0, 2.0, 5.0})
            if (spanDegrees / (decade * factor) <= 8)
                return decade * factor;
    return 90;
}

void setSource(cairo_t* cr, const Color& color) { cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha); }

std::shared_ptr<Label> calloutLabel(Rect frame, const std::string& text, const Font& font)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(Color::whiteColor());
    label->setBackgroundColor(std::nullopt);
    return label;
}

} // namespace

MapView::MapView(Rect frame) : View(frame), userLocation_(std::make_shared<UserLocationAnnotation>())
{
    // Annotation views and callouts near an edge can reach past the map's frame, so they are
    // clipped.
    setClipsToBounds(true);
    setRegion(kWorldRegion);
}

void MapView::setRegion(const CoordinateRegion& region, bool animated)
{
    setVisibleMapRect(mapRectForRegion(region), animated);
}

void MapView::setVisibleMapRect(const MapRect& rect, bool)
{
    // Widen the narrower side so the rectangle keeps the view's proportions.
    // Zoom stops at one map point per screen point, so a region of a
    // single place (span 0) still shows the streets around it.
    const Size size = bounds().size;
    MapRect fitted = rect;
    // For a single place in a 320 x 480 view, the width grows from 0 to 320 and the origin moves
    // 160 left; the step below then makes the height 480 and moves the origin 240 up, leaving the
    // place in the middle.
    if (fitted.width < size.width) {
        fitted.origin.x -= (size.width - fitted.width) / 2;
        fitted.width = size.width;
    }
    // An empty view has no proportions to match, and dividing by its height would fail, so the
    // rectangle is kept as it stands.
    if (size.width > 0 && size.height > 0) {
        const double aspect = double(size.width) / size.height;
        // A 1000 x 3000 rectangle in a 320 x 480 view needs a width of 2000, so it gains 500 on
        // either side. Only one side ever grows, so everything asked for stays visible.
        if (fitted.width < fitted.height * aspect) {
            const double width = fitted.height * aspect;
            fitted.origin.x -= (width - fitted.width) / 2;
            fitted.width = width;
        } else {
            const double height = fitted.width / aspect;
            fitted.origin.y -= (height - fitted.height) / 2;
            fitted.height = height;
        }
    }
    visibleMapRect_ = fitted;
    // The annotation views' frames were worked out from the old rectangle, so layoutSubviews has
    // to place them again.
    setNeedsLayout();
    layoutIfNeeded();
}

void MapView::setShowsUserLocation(bool shows)
{
    if (shows == showsUserLocation_)
        return;
    showsUserLocation_ = shows;
    if (shows)
        place(userLocation_);
    else
        unplace(*userLocation_);
}

void MapView::setUserLocationCoordinate(MapCoordinate coordinate)
{
    userLocation_->setCoordinate(coordinate);
    // There may be no view, either because the location is hidden or because the delegate gave
    // none; drawRect then reads the new coordinate itself.
    if (MapAnnotationView* view = viewForAnnotation(*userLocation_))
        placeView(*view);
}

void MapView::addAnnotation(const std::shared_ptr<MapAnnotation>& annotation)
{
    // An annotation stands on the map once, however often it is added.
    const bool onMap = std::any_of(placed_.begin(), placed_.end(),
                                   [&](const Placed& placed) { return placed.annotation == annotation; });
    if (annotation && !onMap)
        place(annotation);
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations)
{
    for (const auto& annotation : annotations)
        addAnnotation(annotation);
}

void MapView::removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation)
{
    // The user's mark goes only through setShowsUserLocation, which keeps its flag in step with
    // the placed list.
    if (annotation && annotation != userLocation_)
        unplace(*annotation);
}

std::vector<std::shared_ptr<MapAnnotation>> MapView::annotations() const
{
    std::vector<std::shared_ptr<MapAnnotation>> all;
    // The user's location is included while it is shown.
    for (const Placed& placed : placed_)
        all.push_back(placed.annotation);
    return all;
}

MapAnnotationView* MapView::viewForAnnotation(const MapAnnotation& annotation) const
{
    // Annotations are matched by identity, not by coordinate or title. Null means either that the
    // annotation is not on the map or that it has no view.
    for (const Placed& placed : placed_)
        if (placed.annotation.get() == &annotation)
            return placed.view.get();
    return nullptr;
}

std::shared_ptr<MapAnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier)
{
    const auto found = std::find_if(reusable_.begin(), reusable_.end(),
                                    [&](const auto& view) { return view->reuseIdentifier() == identifier; });
    if (found == reusable_.end())
        return nullptr;
    // The pointer is copied before the erase, which invalidates the iterator and drops the list's
    // own reference. The view still carries its former annotation until place assigns the new one.
    auto view = *found;
    reusable_.erase(found);
    return view;
}

void MapView::addOverlay(const std::shared_ptr<MapPolylineOverlay>& overlay)
{
    // Unlike annotations, an overlay added twice is stored and drawn twice; removeOverlay erases
    // every copy.
    if (overlay)
        overlays_.push_back(overlay);
}

void MapView::removeOverlay(const std::shared_ptr<MapPolylineOverlay>& overlay)
{
    std::erase(overlays_, overlay);
}

void MapView::place(const std::shared_ptr<MapAnnotation>& annotation)
{
    std::shared_ptr<MapAnnotationView> view;
    if (delegate_)
        view = delegate_->viewForAnnotation(*this, annotation);
    // An annotation the delegate declines gets a standard pin, but the user's location is left
    // without a view so that drawRect paints its dot.
    if (!view && annotation != userLocation_)
        view = std::make_shared<PinAnnotationView>(annotation, "");
    if (view) {
        // A reused view may still hold another annotation, and placeView reads the coordinate from
        // the view, so this must come first.
        view->setAnnotation(annotation);
        addSubview(view);
        placeView(*view);
    }
    // The entry is recorded even without a view, so annotations() reports it and unplace can find
    // it.
    placed_.push_back({annotation, view});
}

void MapView::unplace(const MapAnnotation& annotation)
{
    // Deselecting first takes down the callout, which would otherwise outlive the pin it belongs
    // to.
    if (selected_.get() == &annotation)
        deselectAnnotation();
    const auto found = std::find_if(placed_.begin(), placed_.end(),
                                    [&](const Placed& placed) { return placed.annotation.get() == &annotation; });
    if (found == placed_.end())
        return;
    if (found->view) {
        found->view->removeFromSuperview();
        // Views without an identifier are dropped, including the default pins made in place.
        if (!found->view->reuseIdentifier().empty())
            reusable_.push_back(found->view);
    }
    placed_.erase(found);
}

void MapView::placeView(MapAnnotationView& view) const
{
    if (!view.annotation())
        return;
    const Point at = convertCoordinateToPoint(view.annotation()->coordinate());
    // A coordinate that is not a finite number leaves the view at its previous frame.
    if (!std::isfinite(at.x) || !std::isfinite(at.y))
        return;
    const Rect frame = view.frame();
    const bool isPin = dynamic_cast<PinAnnotationView*>(&view) != nullptr;
    // A pin's point stands on the coordinate; other views centre on it.
    const float top = isPin ? at.y - frame.height() : at.y - frame.height() / 2;
    // A 32 x 39 pin for the point (100, 200) gets its origin at (84, 161), so its bottom centre
    // meets the point; centerOffset then shifts it.
    view.setFrame({at.x - frame.width() / 2 + view.centerOffset().x, top + view.centerOffset().y, frame.width(),
                   frame.height()});
}

void MapView::selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation)
{
    // The old callout goes first, so at most one is up. Selecting null, or an annotation without a
    // view, therefore just clears the selection.
    deselectAnnotation();
    MapAnnotationView* view = annotation ? viewForAnnotation(*annotation) : nullptr;
    if (!view)
        return;
    selected_ = annotation;
    if (view->canShowCallout())
        showCallout(*view);
}

void MapView::deselectAnnotation()
{
    selected_.reset();
    if (callout_)
        callout_->removeFromSuperview();
    callout_.reset();
}

void MapView::showCallout(MapAnnotationView& view)
{
    const Rect pin = view.frame();
    // The callout is centred over the view with its bottom on the view's top edge. For a pin at
    // (84, 161) with no offset, left is 84 + 16 - 120 = -20 and top is 161 - 48 = 113.
    const float left = pin.minX() + pin.width() / 2 - kCalloutWidth / 2 + view.calloutOffset().x;
    const float top = pin.minY() - kCalloutHeight + view.calloutOffset().y;
    callout_ = std::make_shared<View>(Rect{left, top, kCalloutWidth, kCalloutHeight});
    callout_->setBackgroundColor(Color::rgba(0.1f, 0.1f, 0.1f, 0.85f));
    callout_->layer().cornerRadius = 8;

    float textWidth = kCalloutWidth - 2 * kCalloutPadding;
    if (const auto& accessory = view.rightCalloutAccessoryView()) {
        const Rect a = accessory->frame();
        accessory->setFrame({kCalloutWidth - kCalloutPadding - a.width(), (kCalloutHeight - a.height()) / 2, a.width(),
                             a.height()});
        // A 29-wide accessory sits at x 203 and cuts the text from 224 to 187, so the text ends at
        // 195 and a gap of 8 remains.
        textWidth -= a.width() + kCalloutPadding;
        // The delegate call is added only when the control has no touch-up action. This respects
        // an action set by the app and keeps repeated showings from adding a second one.
        if (auto* control = dynamic_cast<Control*>(accessory.get()); control && !control->hasActionsForControlEvents(ControlEventTouchUpInside)) {
            // The annotation view owns the accessory, whose stored action would own the view in
            // turn; weak pointers avoid that cycle and let a late tap find nothing and do nothing.
            std::weak_ptr<View> weakMap = weak_from_this();
            std::weak_ptr<View> weakView = view.weak_from_this();
            control->addTarget(
                [weakMap, weakView](Control& sender) {
                    auto map = std::dynamic_pointer_cast<MapView>(weakMap.lock());
                    auto annotationView = std::dynamic_pointer_cast<MapAnnotationView>(weakView.lock());
                    if (map && annotationView && map->delegate())
                        map->delegate()->calloutAccessoryControlTapped(*map, *annotationView, sender);
                },
                ControlEventTouchUpInside);
        }
        callout_->addSubview(accessory);
    }
    const std::string subtitle = view.annotation()->subtitle();
    // Alone, the title takes the full 32 points inside the padding and Label centres it; with a
    // subtitle the 32 are split into 18 and 14.
    const float titleHeight = subtitle.empty() ? kCalloutHeight - 2 * kCalloutPadding : 18;
    callout_->addSubview(calloutLabel({kCalloutPadding, kCalloutPadding, textWidth, titleHeight}, view.annotation()->title(),
                                      Font::boldSystemFontOfSize(15)));
    if (!subtitle.empty())
        callout_->addSubview(calloutLabel({kCalloutPadding, kCalloutPadding + titleHeight, textWidth, 14}, subtitle,
                                          Font::systemFontOfSize(11)));
    addSubview(callout_);
}

Point MapView::convertCoordinateToPoint(MapCoordinate coordinate) const
{
    const MapPoint p = mapPointForCoordinate(coordinate);
    // One scale serves both axes because setVisibleMapRect matches the view's proportions. A
    // 320-wide view showing 640 map points has scale 0.5, so a place 100 map points from the left
    // edge lands at 50.
    const double scale = visibleMapRect_.width > 0 ? bounds().width() / visibleMapRect_.width : 0;
    // The origin is subtracted in double before narrowing: just above 134217728, mid-world,
    // neighbouring floats are 16 map points apart.
    return {float((p.x - visibleMapRect_.origin.x) * scale) + bounds().minX(),
            float((p.y - visibleMapRect_.origin.y) * scale) + bounds().minY()};
}

MapCoordinate MapView::convertPointToCoordinate(Point point) const
{
    // The reverse scale, in map points per screen point; a view without width maps every point to
    // the rectangle's origin.
    const double scale = bounds().width() > 0 ? visibleMapRect_.width / bounds().width() : 0;
    return coordinateForMapPoint({visibleMapRect_.origin.x + (point.x - bounds().minX()) * scale,
                                  visibleMapRect_.origin.y + (point.y - bounds().minY()) * scale});
}

void MapView::layoutSubviews()
{
    for (const Placed& placed : placed_)
        if (placed.view)
            placeView(*placed.view);
}

void MapView::drawRect(cairo_t* cr, Rect rect)
{
    const Palette palette = paletteFor(mapType_);
    setSource(cr, palette.land);
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_fill(cr);
    drawGraticule(cr);
    drawOverlays(cr);
    // The dot is painted only when the delegate supplied no view for the location. The radii 7 and
    // 5 leave a white ring 2 wide.
    if (showsUserLocation_ && !viewForAnnotation(*userLocation_)) {
        // The user's mark: a blue dot ringed in white.
        const Point at = convertCoordinateToPoint(userLocation_->coordinate());
        cairo_arc(cr, at.x, at.y, 7, 0, 2 * std::numbers::pi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_arc(cr, at.x, at.y, 5, 0, 2 * std::numbers::pi);
        cairo_set_source_rgb(cr, 0.1, 0.45, 0.95);
        cairo_fill(cr);
    }
}

void MapView::drawGraticule(cairo_t* cr) const
{
    const CoordinateRegion shown = region();
    const MapCoordinate topLeft = convertPointToCoordinate({bounds().minX(), bounds().minY()});
    const MapCoordinate bottomRight = convertPointToCoordinate({bounds().maxX(), bounds().maxY()});
    const double step = graticuleStep(std::max(shown.span.latitudeDelta, shown.span.longitudeDelta));
    setSource(cr, paletteFor(mapType_).lines);
    cairo_set_line_width(cr, 1);
    // Starts at the first multiple of the step at or east of the left edge: from -73.4 with step
    // 5, the first line is at -70. Lines thus stay on round degrees as the map moves.
    for (double lon = std::ceil(topLeft.longitude / step) * step; lon <= bottomRight.longitude; lon += step) {
        const float x = convertCoordinateToPoint({0, lon}).x;
        cairo_move_to(cr, x, bounds().minY());
        cairo_line_to(cr, x, bounds().maxY());
    }
    // Latitude grows upwards on the screen, so this loop runs from the bottom edge to the top.
    for (double lat = std::ceil(bottomRight.latitude / step) * step; lat <= topLeft.latitude; lat += step) {
        const float y = convertCoordinateToPoint({lat, 0}).y;
        cairo_move_to(cr, bounds().minX(), y);
        cairo_line_to(cr, bounds().maxX(), y);
    }
    cairo_stroke(cr);
}

void MapView::drawOverlays(cairo_t* cr)
{
    // Colour and width come from the delegate alone, so without one no overlay is drawn.
    if (!delegate_)
        return;
    for (const auto& overlay : overlays_) {
        const auto style = delegate_->viewForOverlay(*this, overlay);
        if (!style || overlay->coordinates().size() < 2)
            continue;
        for (const MapCoordinate& coordinate : overlay->coordinates()) {
            const Point p = convertCoordinateToPoint(coordinate);
            // With no current point, cairo treats the first line_to as a move_to. Each stroke
            // clears the path, so separate overlays are not joined.
            cairo_line_to(cr, p.x, p.y);
        }
        setSource(cr, style->strokeColor());
        cairo_set_line_width(cr, style->lineWidth());
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

MapRect MapPolylineOverlay::boundingMapRect() const
{
    // Starting from null makes the first point the whole rectangle, instead of stretching it from
    // the world's corner.
    MapRect bounds = MapRect::null();
    for (const MapCoordinate& coordinate : coordinates_)
        bounds = mapRectUnion(bounds, mapRectForPoint(mapPointForCoordinate(coordinate)));
    return bounds;
}

} // namespace ui
