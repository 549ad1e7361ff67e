#pragma once
// The device's one shared accelerometer object, the older way to read the
// accelerometer: readings go to a delegate at the update interval, from the
// moment a delegate is set until it is cleared. It reads what the motion
// manager reads (the setting or the sensor script); a device without an
// accelerometer sends nothing.

#include "Frameworks/location/Acceleration.h"
#include "Frameworks/location/MotionManager.h"

namespace location {

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void accelerometerDidAccelerate(const Acceleration& acceleration) = 0;
};

class Accelerometer {
public:
    static Accelerometer& shared();

    double updateInterval() const { return motion_.accelerometerUpdateInterval(); }
    // Takes effect at once when a delegate is listening.
    void setUpdateInterval(double seconds);
    AccelerometerDelegate* delegate() const { return delegate_; }
    // nullptr stops the readings.
    void setDelegate(AccelerometerDelegate* delegate);

private:
    Accelerometer() = default;
    void restart();

    MotionManager motion_;
    AccelerometerDelegate* delegate_ = nullptr;
};

}  // namespace location
