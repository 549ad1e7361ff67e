#include "Frameworks/ui/DisplayLink.h"

#include <algorithm>

namespace ui {

std::shared_ptr<DisplayLink> DisplayLink::displayLinkWithTarget(std::function<void()> action)
{
    return std::make_shared<DisplayLink>(PassKey{}, std::move(action));
}

DisplayLink::DisplayLink(PassKey, std::function<void()> action) : action_(std::move(action)) {}

DisplayLink::~DisplayLink()
{
    invalidate();
}

void DisplayLink::setFrameInterval(int interval)
{
    frameInterval_ = std::max(interval, 1);
    if (timer_ != nullptr)
        schedule();
}

void DisplayLink::addToRunLoop(foundation::RunLoop& loop)
{
    loop_ = &loop;
    schedule();
}

void DisplayLink::invalidate()
{
    if (timer_ != nullptr)
        timer_->invalidate();
    timer_ = nullptr;
    loop_ = nullptr;
}

void DisplayLink::schedule()
{
    if (timer_ != nullptr)
        timer_->invalidate();
    // The link invalidates its timer as it goes, so the timer never runs on a link that is gone.
    timer_ = loop_->scheduleTimer(frameInterval_ / kRefreshRate, true, [this](foundation::Timer&) {
        if (!paused_)
            action_();
    });
}

}  // namespace ui
