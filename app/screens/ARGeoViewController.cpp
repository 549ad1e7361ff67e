/*
 * Measures the geographic markers again from a new origin and lets their distances raise the
 * maximum that marker scaling is based on.
 */
#include "app/screens/ARGeoViewController.h"

namespace quorva {

void ARGeoViewController::setCenterLocation(const GeoLocation& origin)
{
    centerLocation_ = origin;
    for (const std::shared_ptr<ARCoordinate>& coordinate : coordinates()) {
        if (auto* geographic = dynamic_cast<ARGeoCoordinate*>(coordinate.get())) {
            geographic->calibrateUsingOrigin(origin);
            raiseMaximumScaleDistance(geographic->radialDistance);
        }
    }
}

}  // namespace quorva
