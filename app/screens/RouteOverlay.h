#pragma once
// A route read from KML as the line the map view draws.

#include "Frameworks/location/KMLDocument.h"
#include "Frameworks/ui/MapAnnotation.h"

#include <memory>

namespace quorva {

std::shared_ptr<ui::MapPolylineOverlay> routeOverlay(const location::MapPolyline& route);

} // namespace quorva
