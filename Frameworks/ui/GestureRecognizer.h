#pragma once
// What every gesture recogniser has: its platform class and whether it takes
// gestures at all. A touch lists the recognisers of the views it touches.

#include <functional>
#include <string>

namespace ui {

class GestureRecognizer {
public:
    virtual ~GestureRecognizer() = default;
    // Asked by code that treats one platform class, and not its subclasses, specially.
    virtual std::string className() const { return "UIGestureRecognizer"; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

protected:
    // An enabled recogniser takes its gesture, with its action when it has
    // one; answers whether it took it.
    template <class Self>
    bool takeGesture(const std::function<void(Self&)>& action)
    {
        if (!enabled_)
            return false;
        if (action)
            action(static_cast<Self&>(*this));
        return true;
    }

private:
    bool enabled_ = true;
};

// Two fingers pinching over the view it is attached to; nothing here reads
// their spread, only that the pinch happened.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    using Action = std::function<void(PinchGestureRecognizer&)>;

    explicit PinchGestureRecognizer(Action action = {}) : action_(std::move(action)) {}

    std::string className() const override { return "UIPinchGestureRecognizer"; }

    // Answers whether the pinch was this recogniser's to take.
    bool recognize() { return takeGesture(action_); }

private:
    Action action_;
};

}  // namespace ui
