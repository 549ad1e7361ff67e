#include "Frameworks/location/MotionManager.h"

#include "Frameworks/foundation/RunLoop.h"

#include <algorithm>
#include <mutex>

namespace location {

namespace {

struct FixedAcceleration {
    std::mutex mutex;
    std::optional<Acceleration> reading;
};

FixedAcceleration& fixedAcceleration()
{
    static FixedAcceleration fixed;
    return fixed;
}

std::optional<Acceleration> currentReading()
{
    std::lock_guard lock(fixedAcceleration().mutex);
    return fixedAcceleration().reading;
}

}  // namespace

void MotionManager::setFixedAcceleration(std::optional<Acceleration> reading)
{
    std::lock_guard lock(fixedAcceleration().mutex);
    fixedAcceleration().reading = reading;
}

bool MotionManager::isAccelerometerAvailable() const
{
    return currentReading().has_value();
}

void MotionManager::startAccelerometerUpdates(AccelerometerHandler handler)
{
    stopAccelerometerUpdates();
    if (!handler)
        return;
    timer_ = foundation::RunLoop::main().scheduleTimer(
        std::max(interval_, kFastestInterval), true,
        [handler = std::move(handler)](foundation::Timer&) { handler(currentReading()); });
}

void MotionManager::stopAccelerometerUpdates()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

}  // namespace location
