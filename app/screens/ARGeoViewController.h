#pragma once
// The camera view for places on the earth: the device's location, handed
// over once, is the origin every geographic coordinate is measured from.

#include "app/screens/ARGeoCoordinate.h"
#include "app/screens/ARViewController.h"

namespace quorva {

class ARGeoViewController : public ARViewController {
public:
    using ARViewController::ARViewController;
    std::string className() const override { return "ARGeoViewController"; }

    const GeoLocation& centerLocation() const { return centerLocation_; }
    // Keeps the origin and measures every geographic coordinate from it.
    void setCenterLocation(const GeoLocation& origin);

private:
    GeoLocation centerLocation_;
};

}  // namespace quorva
