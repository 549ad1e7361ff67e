/*
 * Keeps the last animation given and a growing log of the calls, both behind one mutex, so that
 * calls from different threads cannot interleave within a method.
 */
#include "app/host/OverlayView.h"

namespace quorva {

void RecordingOverlay::setAnimation(std::shared_ptr<RobotAnimation> animation)
{
    std::lock_guard lock(mutex_);
    animation_ = std::move(animation);
    calls_.push_back("setAnimation");
}

void RecordingOverlay::startAnimation()
{
    std::lock_guard lock(mutex_);
    calls_.push_back("startAnimation");
}

void RecordingOverlay::stopAnimation()
{
    std::lock_guard lock(mutex_);
    calls_.push_back("stopAnimation");
}

std::shared_ptr<RobotAnimation> RecordingOverlay::animation() const
{
    std::lock_guard lock(mutex_);
    return animation_;
}

std::vector<std::string> RecordingOverlay::calls() const
{
    std::lock_guard lock(mutex_);
    // Copied while the lock is held, so later calls leave the caller's list alone.
    return calls_;
}

}  // namespace quorva
