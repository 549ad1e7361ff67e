#include "Frameworks/ui/Touch.h"

#include "Frameworks/ui/View.h"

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
    const Point inWorld = from.convertPointToView(point, nullptr);
    const Point viewOrigin = view.convertPointToView({view.bounds().minX(), view.bounds().minY()}, nullptr);
    return {inWorld.x - viewOrigin.x + view.bounds().minX(), inWorld.y - viewOrigin.y + view.bounds().minY()};
}

}  // namespace

View* tap(View& root, Point point)
{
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
    return tap(root, inRoot);
}

bool swipe(View& root, Point point, SwipeDirection direction)
{
    for (View* view = root.hitTest(point); view; view = view == &root ? nullptr : view->superview())
        for (const std::shared_ptr<SwipeGestureRecognizer>& recognizer : view->gestureRecognizers())
            if (recognizer->recognize(direction))
                return true;
    return false;
}

TouchScreen::~TouchScreen()
{
    for (std::unique_ptr<Finger>& finger : fingers_) {
        if (!finger)
            continue;
        finger->touch.phase = TouchPhase::Cancelled;
        send(*finger);
    }
}

int TouchScreen::press(Point point, double time)
{
    View* receiver = root_.hitTest(point);
    while (receiver && !receiver->takesTouchSequences())
        receiver = receiver == &root_ ? nullptr : receiver->superview();
    if (!receiver)
        return -1;
    auto finger = std::make_unique<Finger>();
    finger->touch.phase = TouchPhase::Began;
    finger->touch.location = finger->touch.previousLocation = pointIn(*receiver, root_, point);
    finger->touch.timestamp = time;
    finger->receiver = receiver;
    // A touch keeps its view while it lasts, as the platform's does.
    finger->keepAlive = receiver->weak_from_this().lock();
    auto free = std::find(fingers_.begin(), fingers_.end(), nullptr);
    if (free == fingers_.end())
        free = fingers_.insert(free, nullptr);
    *free = std::move(finger);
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
    down->touch.location = pointIn(*down->receiver, root_, point);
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
    down->touch.previousLocation = down->touch.location;
    down->touch.timestamp = time;
    send(*down);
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
    const std::vector<const Touch*> changed{&finger.touch};
    View& receiver = *finger.receiver;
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
