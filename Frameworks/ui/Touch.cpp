/*
 * Turns simulated touches into calls on views, controllers and gesture recognizers. The free
 * functions deliver a whole gesture at once: they hit-test from the root, then climb the
 * superviews until something takes it. TouchScreen follows fingers over time: press picks a
 * receiver, and later moves and the lift go to that receiver wherever the finger is. The number
 * press returns is an index into fingers_, valid until the lift, after which the slot may be
 * reused.
 */
#include "Frameworks/ui/Touch.h"

#include "Frameworks/ui/GestureRecognizer.h"
#include "Frameworks/ui/View.h"
#include "Frameworks/ui/ViewController.h"

#include <algorithm>

namespace ui {

namespace {

View& rootOf(View& view)
{
    View* root = &view;
    while (root->superview())
        root = root->superview();
    return *root;
}

// Converts a point of from's bounds into the bounds of view.
Point pointIn(const View& view, const View& from, Point point)
{
    // Goes through world coordinates, then adds back the bounds origin, which is not zero in a
    // scrolled view. With bounds starting at (0, 100) and drawn at world (10, 20), world point
    // (15, 30) becomes (5, 110).
    const Point inWorld = from.convertPointToView(point, nullptr);
    const Point viewOrigin = view.convertPointToView({view.bounds().minX(), view.bounds().minY()}, nullptr);
    return {inWorld.x - viewOrigin.x + view.bounds().minX(), inWorld.y - viewOrigin.y + view.bounds().minY()};
}

}  // namespace

View* tap(View& root, Point point)
{
    // The climb ends at the given root, even if that has a superview of its own.
    for (View* view = root.hitTest(point); view; view = view == &root ? nullptr : view->superview())
        if (view->handleTap(pointIn(*view, root, point)))
            return view;
    return nullptr;
}

View* tapView(View& view)
{
    View& root = rootOf(view);
    const Rect b = view.bounds();
    const Point middle{b.minX() + b.width() / 2, b.minY() + b.height() / 2};
    const Point inRoot = pointIn(root, view, middle);
    // The tap is hit-tested afresh, so a view covering the middle may take it; the result names
    // the view that did.
    return tap(root, inRoot);
}

bool swipe(View& root, Point point, SwipeDirection direction)
{
    // The deepest view's recognizers go first, and the first swipe recognizer to accept ends the
    // search; other kinds are passed over.
    for (View* view = root.hitTest(point); view; view = view == &root ? nullptr : view->superview())
        for (const std::shared_ptr<GestureRecognizer>& recognizer : view->gestureRecognizers())
            if (auto* swiped = dynamic_cast<SwipeGestureRecognizer*>(recognizer.get());
                swiped && swiped->recognize(direction))
                return true;
    return false;
}

bool pinch(View& root, Point point)
{
    // Same search as swipe, for pinch recognizers.
    for (View* view = root.hitTest(point); view; view = view == &root ? nullptr : view->superview())
        for (const std::shared_ptr<GestureRecognizer>& recognizer : view->gestureRecognizers())
            if (auto* pinched = dynamic_cast<PinchGestureRecognizer*>(recognizer.get());
                pinched && pinched->recognize())
                return true;
    return false;
}

TouchScreen::~TouchScreen()
{
    // Fingers still down are cancelled so that their receivers see the sequence end. The slots
    // stay filled meanwhile, so each event still lists the receiver's other touches.
    for (std::unique_ptr<Finger>& finger : fingers_) {
        if (!finger)
            continue;
        finger->touch.phase = TouchPhase::Cancelled;
        send(*finger);
    }
}

bool TouchScreen::findReceiver(Point point, Finger& finger) const
{
    View* const hit = root_.hitTest(point);
    // Recognizers are gathered from the whole chain up to the root, including views above the one
    // that will receive the touch.
    for (View* view = hit; view; view = view == &root_ ? nullptr : view->superview())
        for (const std::shared_ptr<GestureRecognizer>& recognizer : view->gestureRecognizers())
            finger.touch.gestureRecognizers.push_back(recognizer.get());
    // The nearest taker wins, and at each level the view comes before its controller.
    for (View* view = hit; view; view = view == &root_ ? nullptr : view->superview()) {
        ViewController* controller = view->viewController();
        if (view->takesTouchSequences()) {
            finger.receiver = view;
            // A touch keeps its view while it lasts, as the platform's does.
            finger.keepAlive = view->weak_from_this().lock();
        } else if (controller && controller->takesTouchSequences()) {
            finger.receiver = controller;
            finger.keepAlive = controller->weak_from_this().lock();
        } else {
            continue;
        }
        finger.view = view;
        // A refusal ends the search: the touch is not offered to views further up.
        return allowsAnotherFinger(*view);
    }
    return false;
}

bool TouchScreen::allowsAnotherFinger(const View& view) const
{
    for (const std::unique_ptr<Finger>& down : fingers_) {
        if (!down)
            continue;
        // A second finger on the same view needs multiple touch; on a different view, neither of
        // the two may be exclusive.
        if (down->view == &view ? !view.isMultipleTouchEnabled()
                                : view.isExclusiveTouch() || down->view->isExclusiveTouch())
            return false;
    }
    return true;
}

int TouchScreen::press(Point point, double time)
{
    auto finger = std::make_unique<Finger>();
    // The new finger is not in fingers_ yet, so it is checked only against those already down.
    if (!findReceiver(point, *finger))
        return -1;
    finger->touch.phase = TouchPhase::Began;
    finger->touch.location = finger->touch.previousLocation = pointIn(*finger->view, root_, point);
    finger->touch.timestamp = time;
    // Takes the lowest free slot: with 0, 1 and 2 down and 1 lifted, the next press is 1. Other
    // fingers keep their numbers.
    auto free = std::find(fingers_.begin(), fingers_.end(), nullptr);
    if (free == fingers_.end())
        free = fingers_.insert(free, nullptr);
    *free = std::move(finger);
    // Sent after the finger is stored, since send builds the event from fingers_.
    send(**free);
    return static_cast<int>(free - fingers_.begin());
}

bool TouchScreen::move(int finger, Point point, double time)
{
    Finger* down = fingerDown(finger);
    if (!down)
        return false;
    down->touch.phase = TouchPhase::Moved;
    down->touch.previousLocation = down->touch.location;
    // Converted for the view chosen at press, so the location may lie outside its bounds.
    down->touch.location = pointIn(*down->view, root_, point);
    down->touch.timestamp = time;
    send(*down);
    return true;
}

bool TouchScreen::lift(int finger, double time)
{
    Finger* down = fingerDown(finger);
    if (!down)
        return false;
    down->touch.phase = TouchPhase::Ended;
    // A lift brings no new point: both locations become the last known one.
    down->touch.previousLocation = down->touch.location;
    down->touch.timestamp = time;
    send(*down);
    // Freed only after sending, so the ending touch is still among the event's touches and its
    // receiver is still held.
    fingers_[static_cast<std::size_t>(finger)].reset();
    return true;
}

int TouchScreen::fingersDown() const
{
    return static_cast<int>(std::count_if(fingers_.begin(), fingers_.end(),
                                          [](const std::unique_ptr<Finger>& finger) { return finger != nullptr; }));
}

TouchScreen::Finger* TouchScreen::fingerDown(int finger)
{
    // A number out of range gives null, as does a lifted finger's empty slot, so move and lift
    // answer false for both.
    if (finger < 0 || static_cast<std::size_t>(finger) >= fingers_.size())
        return nullptr;
    return fingers_[static_cast<std::size_t>(finger)].get();
}

void TouchScreen::send(Finger& finger)
{
    TouchEvent event;
    for (const std::unique_ptr<Finger>& other : fingers_)
        if (other && other->receiver == finger.receiver)
            event.allTouches.push_back(&other->touch);
    // One touch per call: two fingers moving arrive as two separate touchesMoved calls.
    const std::vector<const Touch*> changed{&finger.touch};
    Responder& receiver = *finger.receiver;
    switch (finger.touch.phase) {
    case TouchPhase::Began:
        receiver.touchesBegan(changed, event);
        break;
    case TouchPhase::Moved:
        receiver.touchesMoved(changed, event);
        break;
    case TouchPhase::Ended:
        receiver.touchesEnded(changed, event);
        break;
    case TouchPhase::Cancelled:
        receiver.touchesCancelled(changed, event);
        break;
    case TouchPhase::Stationary:
        break;
    }
}

}  // namespace ui
