/*
 * Works out the pin's coordinate from the place at each call instead of storing it.
 */
#include "app/screens/PlaceAnnotation.h"

namespace quorva {

ui::MapCoordinate PlaceAnnotation::coordinate() const
{
    const location::Location position = place_->placeLocation().value_or(location::Location{});
    return {position.latitude, position.longitude};
}

}  // namespace quorva
