#pragma once
// Recognises a swipe in one direction over the view it is attached to and
// calls its action.

#include <functional>

namespace ui {

enum SwipeDirection : unsigned {
    SwipeDirectionRight = 1 << 0,
    SwipeDirectionLeft = 1 << 1,
    SwipeDirectionUp = 1 << 2,
    SwipeDirectionDown = 1 << 3,
};

class SwipeGestureRecognizer {
public:
    using Action = std::function<void(SwipeGestureRecognizer&)>;

    explicit SwipeGestureRecognizer(Action action, unsigned direction = SwipeDirectionRight)
        : action_(std::move(action)), direction_(direction) {}

    unsigned direction() const { return direction_; }
    void setDirection(unsigned direction) { direction_ = direction; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // Answers whether the swipe was this recogniser's to take.
    bool recognize(SwipeDirection swiped)
    {
        if (!enabled_ || !(direction_ & swiped))
            return false;
        if (action_)
            action_(*this);
        return true;
    }

private:
    Action action_;
    unsigned direction_;
    bool enabled_ = true;
};

}  // namespace ui
