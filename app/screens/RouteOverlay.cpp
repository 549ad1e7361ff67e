/*
 * Copies a route's points, in their order, into a shared polyline overlay; a route without points
 * gives an empty line.
 */
#include "app/screens/RouteOverlay.h"

namespace quorva {

std::shared_ptr<ui::MapPolylineOverlay> routeOverlay(const location::MapPolyline& route)
{
    std::vector<ui::MapCoordinate> coordinates;
    coordinates.reserve(route.points.size());
    for (const location::Location& point : route.points)
        coordinates.push_back({point.latitude, point.longitude});
    return std::make_shared<ui::MapPolylineOverlay>(std::move(coordinates));
}

} // namespace quorva
