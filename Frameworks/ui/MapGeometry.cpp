/*
 * Converts between degrees and points on the square Mercator plane, and between regions and
 * rectangles on it. The two point conversions are inverses within the latitude limit, and the
 * region functions are built on them. Map y grows southwards, so a rectangle's origin is its
 * north-west corner.
 */
#include "Frameworks/ui/MapGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {
namespace {

double clampedLatitude(double latitude)
{
    return std::clamp(latitude, -kMapMaximumLatitude, kMapMaximumLatitude);
}

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

} // namespace

MapPoint mapPointForCoordinate(MapCoordinate coordinate)
{
    const double phi = radians(clampedLatitude(coordinate.latitude));
    const double x = (coordinate.longitude + 180.0) / 360.0;
    // At the equator the tangent is 1 and its logarithm 0, so y is 0.5, the middle of the world;
    // northern latitudes give smaller values.
    const double y = 0.5 - std::log(std::tan(std::numbers::pi / 4 + phi / 2)) / (2 * std::numbers::pi);
    return {x * kMapWorldSize, y * kMapWorldSize};
}

MapCoordinate coordinateForMapPoint(MapPoint point)
{
    const double x = point.x / kMapWorldSize;
    const double y = point.y / kMapWorldSize;
    const double latitude = degrees(2 * std::atan(std::exp((0.5 - y) * 2 * std::numbers::pi)) - std::numbers::pi / 2);
    return {latitude, x * 360.0 - 180.0};
}

MapRect mapRectForRegion(const CoordinateRegion& region)
{
    const MapPoint northWest = mapPointForCoordinate(
        {region.center.latitude + region.span.latitudeDelta / 2, region.center.longitude - region.span.longitudeDelta / 2});
    const MapPoint southEast = mapPointForCoordinate(
        {region.center.latitude - region.span.latitudeDelta / 2, region.center.longitude + region.span.longitudeDelta / 2});
    return {northWest, southEast.x - northWest.x, southEast.y - northWest.y};
}

CoordinateRegion regionForMapRect(const MapRect& rect)
{
    const MapCoordinate northWest = coordinateForMapPoint(rect.origin);
    const MapCoordinate southEast = coordinateForMapPoint({rect.origin.x + rect.width, rect.origin.y + rect.height});
    // The centre is the middle of the plane, not the mean latitude, because Mercator stretches
    // towards the poles: a rectangle from 0 to 60 degrees north centres near 35.3, not 30.
    const MapCoordinate center = coordinateForMapPoint({rect.origin.x + rect.width / 2, rect.origin.y + rect.height / 2});
    return {center, {northWest.latitude - southEast.latitude, southEast.longitude - northWest.longitude}};
}

MapRect mapRectUnion(const MapRect& a, const MapRect& b)
{
    // Null rectangles must leave early, or their placeholder origin of (0, 0) would be joined into
    // the result.
    if (a.isNull())
        return b;
    if (b.isNull())
        return a;
    const double minX = std::min(a.origin.x, b.origin.x);
    const double minY = std::min(a.origin.y, b.origin.y);
    const double maxX = std::max(a.origin.x + a.width, b.origin.x + b.width);
    const double maxY = std::max(a.origin.y + a.height, b.origin.y + b.height);
    return {{minX, minY}, maxX - minX, maxY - minY};
}

// Zero size is not null, since isNull tests for negative sides; a single point therefore counts in
// a union.
MapRect mapRectForPoint(MapPoint point) { return {point, 0, 0}; }

} // namespace ui
