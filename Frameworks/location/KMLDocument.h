#pragma once
// A KML document read as map overlays: every placemark that holds a line
// string becomes one polyline, in document order. Placemarks without a line
// (points, polygons) give no overlay. The reader is foundation's XMLParser,
// so outside replies are read under its safeguards.

#include "Frameworks/foundation/Value.h"
#include "Frameworks/location/Location.h"

#include <optional>
#include <string>
#include <vector>

namespace location {

// A line on the map through its points, in order.
struct MapPolyline {
    std::string name;
    std::vector<Location> points;
    bool operator==(const MapPolyline&) const = default;
};

class KMLDocument {
public:
    // nullopt when the data is no well-formed XML.
    static std::optional<KMLDocument> parse(const foundation::Data& data);

    const std::vector<MapPolyline>& overlays() const { return overlays_; }

private:
    class Reader;

    std::vector<MapPolyline> overlays_;
};

}  // namespace location
