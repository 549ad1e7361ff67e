/*
 * Turns a set of coordinates into a map region in two steps: the box around them is widened by a
 * factor, then its latitude span is enlarged if pins near the top would be cut off. Without enough
 * coordinates no region results, and zoomToFitAnnotations leaves the map as it is.
 */
#include "app/screens/MapRegionFitting.h"

#include <algorithm>
#include <cmath>

namespace quorva {

std::optional<ui::CoordinateRegion> regionFittingCoordinates(const std::vector<ui::MapCoordinate>& coordinates,
                                                             double spanFactor, std::size_t minimumCount)
{
    if (coordinates.empty() || coordinates.size() < minimumCount)
        return std::nullopt;
    // The limits start inverted, so the first coordinate replaces all four.
    double minLatitude = 90, maxLatitude = -90, minLongitude = 180, maxLongitude = -180;
    for (const ui::MapCoordinate& c : coordinates) {
        minLatitude = std::min(minLatitude, c.latitude);
        maxLatitude = std::max(maxLatitude, c.latitude);
        minLongitude = std::min(minLongitude, c.longitude);
        maxLongitude = std::max(maxLongitude, c.longitude);
    }
    // Latitudes 10 and 20 with a factor of 1.1 give a centre of 15 and a span of 11; a single
    // coordinate gives spans of 0.
    return ui::CoordinateRegion{
        {maxLatitude - (maxLatitude - minLatitude) / 2, minLongitude + (maxLongitude - minLongitude) / 2},
        {std::fabs(maxLatitude - minLatitude) * spanFactor, std::fabs(maxLongitude - minLongitude) * spanFactor}};
}

std::optional<ui::CoordinateRegion> regionFittingAnnotations(const ui::MapView& map, double spanFactor,
                                                             std::size_t minimumCount, float clearance)
{
    std::vector<ui::MapCoordinate> coordinates;
    for (const auto& annotation : map.annotations())
        coordinates.push_back(annotation->coordinate());
    std::optional<ui::CoordinateRegion> region = regionFittingCoordinates(coordinates, spanFactor, minimumCount);
    const double height = map.bounds().height();
    // At twice the clearance or less, the divisor below would be zero or negative, so the widened
    // region stands.
    if (!region || height <= 2 * clearance)
        return region;
    // The northernmost coordinate lies (span - extent) / 2 below the top,
    // which must come to at least the clearance once shown on the map.
    const double extent = region->span.latitudeDelta / spanFactor;
    // With an extent of 10, a height of 400 and a clearance of 40 this gives 12.5, which beats a
    // widened 11: the margin of 1.25 degrees then shows as 40 points.
    region->span.latitudeDelta = std::max(region->span.latitudeDelta, extent * height / (height - 2 * clearance));
    return region;
}

void zoomToFitAnnotations(ui::MapView& map, double spanFactor, std::size_t minimumCount, float clearance)
{
    if (const auto region = regionFittingAnnotations(map, spanFactor, minimumCount, clearance))
        map.setRegion(*region, true);
}

} // namespace quorva
