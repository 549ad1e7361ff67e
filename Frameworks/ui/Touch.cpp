#include "Frameworks/ui/Touch.h"

#include "Frameworks/ui/View.h"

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

}  // namespace ui
