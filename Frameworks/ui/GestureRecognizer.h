#pragma once
// What every gesture recogniser has: its platform class and whether it takes
// gestures at all. A touch lists the recognisers of the views it touches.

#include <string>

namespace ui {

class GestureRecognizer {
public:
    virtual ~GestureRecognizer() = default;
    // Asked by code that treats one platform class, and not its subclasses, specially.
    virtual std::string className() const { return "UIGestureRecognizer"; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

private:
    bool enabled_ = true;
};

// Two fingers pinching; nothing here reads their spread, only whether it is enabled.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    std::string className() const override { return "UIPinchGestureRecognizer"; }
};

}  // namespace ui
