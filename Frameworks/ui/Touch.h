#pragma once
// Simulated touches: what tests and the host send to a view tree. A tap goes
// to the deepest visible, touchable view under the point and then up its
// superviews until one takes it; a swipe goes the same way to the first
// matching swipe recogniser.

#include "Frameworks/ui/Geometry.h"
#include "Frameworks/ui/SwipeGestureRecognizer.h"
#include "Frameworks/ui/TouchEvent.h"

#include <memory>
#include <vector>

namespace ui {

class View;

// point is in root's bounds. Answers the view that took the tap, or nullptr.
View* tap(View& root, Point point);
// Taps the middle of view through the root of its tree, so views above it
// and disabled ancestors stop the tap as they would a finger.
View* tapView(View& view);
bool swipe(View& root, Point point, SwipeDirection direction);

// Fingers on a view tree, for views that take touch sequences (the GL view):
// a press goes to the deepest such view under the point or its nearest such
// superview, which then gets every event of that finger with the set of all
// fingers on it. Points are in root's bounds; times in seconds.
class TouchScreen {
public:
    explicit TouchScreen(View& root) : root_(root) {}
    TouchScreen(const TouchScreen&) = delete;
    TouchScreen& operator=(const TouchScreen&) = delete;
    // Fingers still down are cancelled.
    ~TouchScreen();

    // The finger's number, or -1 when no view under the point takes touches.
    int press(Point point, double time);
    // False for a finger that is not down.
    bool move(int finger, Point point, double time);
    bool lift(int finger, double time);
    int fingersDown() const;

private:
    struct Finger {
        Touch touch;
        View* receiver = nullptr;
        // Null for a view no shared pointer owns: its owner keeps it.
        std::shared_ptr<View> keepAlive;
    };
    Finger* fingerDown(int finger);
    // The event of the finger's phase to its view.
    void send(Finger& finger);

    View& root_;
    // Stable addresses: a touch keeps its identity from press to lift.
    std::vector<std::unique_ptr<Finger>> fingers_;
};

}  // namespace ui
