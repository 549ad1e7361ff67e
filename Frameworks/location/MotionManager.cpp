#include "Frameworks/location/MotionManager.h"

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/location/SensorScript.h"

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

std::optional<Acceleration> fixedReading()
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
    if (fixedReading())
        return true;
    const std::optional<SensorScript> script = SensorScript::current();
    return script && !script->accelerations.empty();
}

void MotionManager::startAccelerometerUpdates(AccelerometerHandler handler)
{
    stopAccelerometerUpdates();
    if (!handler)
        return;
    const foundation::TimeInterval start = foundation::RunLoop::main().now();
    timer_ = foundation::RunLoop::main().scheduleTimer(
        std::max(interval_, kFastestInterval), true,
        [handler = std::move(handler), start, script = SensorScript::current()](foundation::Timer&) {
            if (const std::optional<Acceleration> fixed = fixedReading())
                handler(fixed);
            else
                handler(script ? script->accelerationAt(foundation::RunLoop::main().now() - start) : std::nullopt);
        });
}

void MotionManager::stopAccelerometerUpdates()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

}  // namespace location
