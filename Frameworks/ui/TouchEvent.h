#pragma once
// Multi-touch sequences as the GL view receives them: each finger is one
// Touch object, kept by identity from its first event to its last, and every
// event carries the set of all touches on the screen. Tests and the host's
// "/" commands make them; nothing here senses a screen.

#include "Frameworks/ui/Geometry.h"

#include <vector>

namespace ui {

class GestureRecognizer;

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

struct Touch {
    TouchPhase phase = TouchPhase::Began;
    // In the receiving view's points.
    Point location;
    Point previousLocation;
    // Seconds of the event that changed the touch.
    double timestamp = 0;
    int tapCount = 1;
    // The recognisers of the touched view and its superviews; not owned.
    std::vector<GestureRecognizer*> gestureRecognizers;
};

struct TouchEvent {
    std::vector<const Touch*> allTouches;
};

}  // namespace ui
