#include "Frameworks/ui/Control.h"

namespace ui {

void Control::addTarget(Action action, unsigned events)
{
    if (action)
        targets_.push_back({std::move(action), events});
}

void Control::sendActionsForControlEvents(unsigned events)
{
    // A copy: an action may remove the control's targets.
    const std::vector<Target> targets = targets_;
    for (const Target& target : targets)
        if (target.events & events)
            target.action(*this);
}

bool Control::hasActionsForControlEvents(unsigned events) const
{
    for (const Target& target : targets_)
        if (target.events & events)
            return true;
    return false;
}

bool Control::handleTap(Point)
{
    if (!enabled_)
        return true;  // a disabled control swallows the touch, as on the phone
    sendActionsForControlEvents(ControlEventTouchDown | ControlEventTouchUpInside);
    return true;
}

}  // namespace ui
