#pragma once
// Simulated touches: what tests and the host send to a view tree. A tap goes
// to the deepest visible, touchable view under the point and then up its
// superviews until one takes it; a swipe or a pinch goes the same way to the
// first recogniser of its kind that takes it.

#include "Frameworks/ui/Geometry.h"
#include "Frameworks/ui/Responder.h"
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
bool pinch(View& root, Point point);

// Fingers on a view tree, for responders that take touch sequences (the GL
// view, a presented movie's controller): a press goes up the responder chain
// from the deepest view under the point (each view, then its controller,
// then its superview) to the first that takes them, which then gets every
// event of that finger with the set of all fingers on it, as long as the
// receiving view's multiple and exclusive touch allow the finger. Each touch
// lists the recognisers of the views under it. Points are in root's bounds;
// times in seconds.
class TouchScreen {
public:
    explicit TouchScreen(View& root) : root_(root) {}
    TouchScreen(const TouchScreen&) = delete;
    TouchScreen& operator=(const TouchScreen&) = delete;
    // Fingers still down are cancelled.
    ~TouchScreen();

    // The finger's number, or -1 when nothing under the point takes the finger.
    int press(Point point, double time);
    // False for a finger that is not down.
    bool move(int finger, Point point, double time);
    bool lift(int finger, double time);
    int fingersDown() const;

private:
    struct Finger {
        Touch touch;
        Responder* receiver = nullptr;
        // The receiver's view, whose points the touch is in.
        View* view = nullptr;
        // Null for a receiver no shared pointer owns: its owner keeps it.
        std::shared_ptr<void> keepAlive;
    };
    // The first responder up the chain from the view under the point that
    // takes the finger.
    bool findReceiver(Point point, Finger& finger) const;
    bool allowsAnotherFinger(const View& view) const;
    Finger* fingerDown(int finger);
    // The event of the finger's phase to its view.
    void send(Finger& finger);

    View& root_;
    // Stable addresses: a touch keeps its identity from press to lift.
    std::vector<std::unique_ptr<Finger>> fingers_;
};

}  // namespace ui
