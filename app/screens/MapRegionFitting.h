#pragma once
// The region that shows every annotation of a map: centred between the
// extreme latitudes and longitudes, the spans widened by a factor so pins at
// the edge stay clear of it. The iPad place map widens by 1.1 and fits any
// number of places; the iPhone detail map by 1.3 and only from two on.

#include "Frameworks/ui/MapAnnotationView.h"
#include "Frameworks/ui/MapView.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace quorva {

// nullopt when there are fewer than minimumCount coordinates (and never for none).
std::optional<ui::CoordinateRegion> regionFittingCoordinates(const std::vector<ui::MapCoordinate>& coordinates,
                                                             double spanFactor, std::size_t minimumCount = 1);

// The region fitting the map's annotations, the user's mark included while
// shown, its latitude span grown where the widening alone would leave less
// than `clearance` points above the northernmost mark (and below the
// southernmost), so that a pin standing there shows whole.
std::optional<ui::CoordinateRegion> regionFittingAnnotations(const ui::MapView& map, double spanFactor,
                                                             std::size_t minimumCount = 1,
                                                             float clearance = ui::PinAnnotationView::kPinHeight);

// Fits the map's annotations, the user's mark included while shown; animated.
void zoomToFitAnnotations(ui::MapView& map, double spanFactor, std::size_t minimumCount = 1,
                          float clearance = ui::PinAnnotationView::kPinHeight);

} // namespace quorva
