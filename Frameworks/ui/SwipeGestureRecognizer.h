#pragma once
// Recognises a swipe in one direction over the view it is attached to and
// calls its action.

#include "Frameworks/ui/GestureRecognizer.h"

#include <functional>
#include <string>

namespace ui {

enum SwipeDirection : unsigned {
    SwipeDirectionRight = 1 << 0,
    SwipeDirectionLeft = 1 << 1,
    SwipeDirectionUp = 1 << 2,
    SwipeDirectionDown = 1 << 3,
};

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using Action = std::function<void(SwipeGestureRecognizer&)>;

    explicit SwipeGestureRecognizer(Action action, unsigned direction = SwipeDirectionRight)
        : action_(std::move(action)), direction_(direction) {}

    std::string className() const override { return "UISwipeGestureRecognizer"; }
    unsigned direction() const { return direction_; }
    void setDirection(unsigned direction) { direction_ = direction; }

    // Answers whether the swipe was this recogniser's to take.
    bool recognize(SwipeDirection swiped) { return (direction_ & swiped) != 0 && takeGesture(action_); }

private:
    Action action_;
    unsigned direction_;
};

}  // namespace ui
