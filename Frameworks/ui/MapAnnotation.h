#pragma once
// What a map view shows: annotations (a point with a title and subtitle) and
// overlays (a line through coordinates). Places and the user's mark are
// annotations; routes read from KML are overlays.

#include "Frameworks/ui/MapGeometry.h"

#include <string>
#include <vector>

namespace ui {

class MapAnnotation {
public:
    virtual ~MapAnnotation() = default;
    virtual MapCoordinate coordinate() const = 0;
    virtual std::string title() const { return {}; }
    virtual std::string subtitle() const { return {}; }
};

// A line on the map through its coordinates, in order.
class MapPolylineOverlay {
public:
    explicit MapPolylineOverlay(std::vector<MapCoordinate> coordinates) : coordinates_(std::move(coordinates)) {}
    const std::vector<MapCoordinate>& coordinates() const { return coordinates_; }
    // The smallest map rectangle holding every point; null for no points.
    MapRect boundingMapRect() const;

private:
    std::vector<MapCoordinate> coordinates_;
};

} // namespace ui
