#pragma once
// Who else hears the camera view's sensors: the compass and location events
// and the accelerometer readings of startListening are passed on after the
// camera view has used them. Every message is optional.

#include "Frameworks/location/Location.h"

#include <string>

namespace quorva {

class ARLocationDelegate {
public:
    virtual ~ARLocationDelegate() = default;
    virtual void didUpdateHeading(double /*magneticHeadingDegrees*/) {}
    virtual void didUpdateToLocation(const location::Location& /*newLocation*/,
                                     const location::Location& /*oldLocation*/)
    {
    }
    virtual void didFailWithError(const std::string& /*error*/) {}
    // Whether the platform may show its compass calibration panel.
    virtual bool shouldDisplayHeadingCalibration() { return true; }
};

class ARAccelerometerDelegate {
public:
    virtual ~ARAccelerometerDelegate() = default;
    virtual void didAccelerate(double x, double y, double z) = 0;
};

}  // namespace quorva
