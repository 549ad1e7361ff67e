#pragma once
// Geographic coordinates, regions and the Web Mercator plane a map view
// draws on. The plane is one square world whose side is `kMapWorldSize` map
// points; latitudes beyond the Mercator limit are held at it so every
// coordinate, even a pole, lands on a finite point.

namespace ui {

struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
    bool operator==(const CoordinateSpan&) const = default;
};

struct MapCoordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const MapCoordinate&) const = default;
};

struct CoordinateRegion {
    MapCoordinate center{};
    CoordinateSpan span{};
    bool operator==(const CoordinateRegion&) const = default;
};

struct MapPoint {
    double x = 0;
    double y = 0;
    bool operator==(const MapPoint&) const = default;
};

struct MapRect {
    MapPoint origin{};
    double width = 0;
    double height = 0;
    bool operator==(const MapRect&) const = default;
    bool isNull() const { return width < 0 || height < 0; }
    static MapRect null() { return {{0, 0}, -1, -1}; }
};

// Side of the world square, in map points (256 × 2^20: one tile at zoom 20).
inline constexpr double kMapWorldSize = 268435456.0;
// The latitude at which the Mercator square ends.
inline constexpr double kMapMaximumLatitude = 85.05112877980659;

MapPoint mapPointForCoordinate(MapCoordinate coordinate);
MapCoordinate coordinateForMapPoint(MapPoint point);
// The map rectangle a region covers (north edge first, as y grows southwards).
MapRect mapRectForRegion(const CoordinateRegion& region);
CoordinateRegion regionForMapRect(const MapRect& rect);
// The smallest rectangle holding both; a null rectangle adds nothing.
MapRect mapRectUnion(const MapRect& a, const MapRect& b);
MapRect mapRectForPoint(MapPoint point);

} // namespace ui
