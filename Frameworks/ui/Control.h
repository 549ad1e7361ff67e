#pragma once
// A view that sends actions to its targets on control events; a tap on an
// enabled control is a touch-up-inside.

#include "Frameworks/ui/View.h"

#include <functional>
#include <vector>

namespace ui {

enum ControlEvent : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventValueChanged = 1 << 12,
    ControlEventEditingChanged = 1 << 17,
};

class Control : public View {
public:
    // The target's action, bound to the target by the caller.
    using Action = std::function<void(Control& sender)>;

    using View::View;

    void addTarget(Action action, unsigned events);
    void removeAllTargets() { targets_.clear(); }
    void sendActionsForControlEvents(unsigned events);
    bool hasActionsForControlEvents(unsigned events) const;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }

    bool handleTap(Point point) override;

private:
    struct Target {
        Action action;
        unsigned events;
    };
    std::vector<Target> targets_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace ui
