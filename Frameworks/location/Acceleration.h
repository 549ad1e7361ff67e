#pragma once
// One accelerometer reading in g along the device's axes.

namespace location {

struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    bool operator==(const Acceleration&) const = default;
};

}  // namespace location
