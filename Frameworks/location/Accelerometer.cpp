/*
 * Passes the motion manager's readings on to one delegate, stopping and starting the updates again
 * whenever the interval or the delegate changes.
 */
#include "Frameworks/location/Accelerometer.h"

namespace location {

Accelerometer& Accelerometer::shared()
{
    static Accelerometer accelerometer;
    return accelerometer;
}

void Accelerometer::setUpdateInterval(double seconds)
{
    motion_.setAccelerometerUpdateInterval(seconds);
    restart();
}

void Accelerometer::setDelegate(AccelerometerDelegate* delegate)
{
    delegate_ = delegate;
    restart();
}

void Accelerometer::restart()
{
    // A running timer keeps the interval it was started with, so a new one counts only after this
    // stop and start.
    motion_.stopAccelerometerUpdates();
    if (!delegate_ || !motion_.isAccelerometerAvailable())
        return;
    motion_.startAccelerometerUpdates([this](const std::optional<Acceleration>& data) {
        // A reading not yet due is no reading at all here.
        if (data && delegate_)
            delegate_->accelerometerDidAccelerate(*data);
    });
}

}  // namespace location
