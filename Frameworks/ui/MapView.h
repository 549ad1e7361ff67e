#pragma once
// A map: a plain graticule on the Web Mercator plane in place of map tiles,
// the delegate's stroked overlays, and annotation views standing on their
// coordinates. A tap on an annotation view selects it and shows its callout
// (title, subtitle, right accessory); a tap on the accessory is reported to
// the delegate. The user's mark is an annotation like any other, shown while
// `showsUserLocation` is on.

#include "Frameworks/ui/MapAnnotation.h"
#include "Frameworks/ui/MapAnnotationView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Control;
class MapView;

enum class MapType { Standard = 0, Satellite = 1, Hybrid = 2 };

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    // nullptr: a red pin (nothing at all for the user's mark).
    virtual std::shared_ptr<MapAnnotationView> viewForAnnotation(MapView&, const std::shared_ptr<MapAnnotation>&)
    {
        return nullptr;
    }
    // nullptr: the overlay is not drawn.
    virtual std::shared_ptr<PolylineView> viewForOverlay(MapView&, const std::shared_ptr<MapPolylineOverlay>&)
    {
        return nullptr;
    }
    virtual void calloutAccessoryControlTapped(MapView&, MapAnnotationView&, Control&) {}
};

// The user's position as the map shows it.
class UserLocationAnnotation : public MapAnnotation {
public:
    MapCoordinate coordinate() const override { return coordinate_; }
    void setCoordinate(MapCoordinate coordinate) { coordinate_ = coordinate; }
    std::string title() const override { return "Current Location"; }

private:
    MapCoordinate coordinate_{};
};

class MapView : public View {
public:
    explicit MapView(Rect frame = {});

    void setDelegate(MapViewDelegate* delegate) { delegate_ = delegate; }
    MapViewDelegate* delegate() const { return delegate_; }

    MapType mapType() const { return mapType_; }
    void setMapType(MapType type) { mapType_ = type; }

    // The region shown: the one set, widened to the view's proportions.
    CoordinateRegion region() const { return regionForMapRect(visibleMapRect_); }
    // Animation only changes how the map gets there.
    void setRegion(const CoordinateRegion& region, bool animated = false);
    MapRect visibleMapRect() const { return visibleMapRect_; }
    void setVisibleMapRect(const MapRect& rect, bool animated = false);

    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool shows);
    const std::shared_ptr<UserLocationAnnotation>& userLocation() const { return userLocation_; }
    void setUserLocationCoordinate(MapCoordinate coordinate);

    void addAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    void addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
    void removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    // Every annotation, the user's mark included while shown.
    std::vector<std::shared_ptr<MapAnnotation>> annotations() const;
    // The view standing on an annotation, or nullptr when it has none.
    MapAnnotationView* viewForAnnotation(const MapAnnotation& annotation) const;
    // A view removed with its annotation, kept for reuse under its identifier.
    std::shared_ptr<MapAnnotationView> dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier);

    void addOverlay(const std::shared_ptr<MapPolylineOverlay>& overlay);
    void removeOverlay(const std::shared_ptr<MapPolylineOverlay>& overlay);
    const std::vector<std::shared_ptr<MapPolylineOverlay>>& overlays() const { return overlays_; }

    void selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    void deselectAnnotation();
    const std::shared_ptr<MapAnnotation>& selectedAnnotation() const { return selected_; }
    // The callout shown for the selected annotation, or nullptr.
    View* calloutView() const { return callout_.get(); }

    // A coordinate in this view's bounds, and back.
    Point convertCoordinateToPoint(MapCoordinate coordinate) const;
    MapCoordinate convertPointToCoordinate(Point point) const;

    void layoutSubviews() override;
    void drawRect(cairo_t* cr, Rect rect) override;

private:
    struct Placed {
        std::shared_ptr<MapAnnotation> annotation;
        std::shared_ptr<MapAnnotationView> view; // nullptr: drawn by nobody
    };

    void place(const std::shared_ptr<MapAnnotation>& annotation);
    void unplace(const MapAnnotation& annotation);
    void placeView(MapAnnotationView& view) const;
    void showCallout(MapAnnotationView& view);
    void drawGraticule(cairo_t* cr) const;
    void drawOverlays(cairo_t* cr);

    MapViewDelegate* delegate_ = nullptr;
    MapType mapType_ = MapType::Standard;
    MapRect visibleMapRect_;
    bool showsUserLocation_ = false;
    std::shared_ptr<UserLocationAnnotation> userLocation_;
    std::vector<Placed> placed_;
    std::vector<std::shared_ptr<MapAnnotationView>> reusable_;
    std::vector<std::shared_ptr<MapPolylineOverlay>> overlays_;
    std::shared_ptr<MapAnnotation> selected_;
    std::shared_ptr<View> callout_;
};

} // namespace ui
