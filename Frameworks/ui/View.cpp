/*
 * Keeps a tree of rectangles with their sizes, links, layout, hit testing and delayed completions.
 * A view stores bounds and a centre; its frame is worked out from these, and setFrame writes it
 * back into them. A new size marks the view for layout and passes down the tree, as each subview
 * with a mask calls setFrame in turn. A superview shares ownership of its subviews while the link
 * upwards is a raw pointer, so the two are changed together.
 */
#include "Frameworks/ui/View.h"

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/ui/GestureRecognizer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {

namespace {

int& inFlight()
{
    static int count = 0;
    return count;
}

// One axis of autoresizing: shares the change of the superview's length out
// among the flexible parts (margin before, length, margin after), in
// proportion to their current sizes, or evenly when those are all zero.
void resizeAxis(float& position, float& length, float oldSuperLength, float newSuperLength, bool flexibleBefore,
                bool flexibleLength, bool flexibleAfter)
{
    const float delta = newSuperLength - oldSuperLength;
    if (delta == 0 || !(flexibleBefore || flexibleLength || flexibleAfter))
        return;
    // Negative when the subview reaches past the superview's far edge.
    const float after = oldSuperLength - position - length;
    const std::array<float, 3> parts = {flexibleBefore ? position : 0, flexibleLength ? length : 0,
                                        flexibleAfter ? after : 0};
    const float total = parts[0] + parts[1] + parts[2];
    const int flexibleCount = int(flexibleBefore) + int(flexibleLength) + int(flexibleAfter);
    auto share = [&](int i, bool flexible) {
        if (!flexible)
            return 0.0f;
        // From 100 to 150 with position 20, length 60 and all parts flexible, the change of 50
        // gives the position 10 and the length 30, and the margin after is left with its 10. The
        // early return keeps flexibleCount above zero, and the even split also serves a negative
        // total.
        return total > 0 ? delta * parts[i] / total : delta / flexibleCount;
    };
    position += share(0, flexibleBefore);
    length += share(1, flexibleLength);
}

}  // namespace

View::View(Rect frame)
{
    setFrame(frame);
}

// Subviews can outlive this view through other owners, so their raw pointers to it are cleared.
View::~View()
{
    for (const std::shared_ptr<View>& subview : subviews_)
        subview->superview_ = nullptr;
}

Rect View::frame() const
{
    const float halfWidth = bounds_.width() / 2, halfHeight = bounds_.height() / 2;
    const bool turned = !layer_.transform.isIdentity();
    if (transform_.isIdentity() && !turned)
        return {center_.x - halfWidth, center_.y - halfHeight, bounds_.width(), bounds_.height()};
    // The corners are taken about the centre and the frame is the box around them: 100 × 50 after
    // a quarter turn gives 50 × 100 about the same centre.
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Point corner : {Point{-halfWidth, -halfHeight}, Point{halfWidth, -halfHeight},
                               Point{-halfWidth, halfHeight}, Point{halfWidth, halfHeight}}) {
        const Point moved = turned ? layer_.transform.project(corner)
                                   : Point{transform_.a * corner.x + transform_.c * corner.y + transform_.tx,
                                           transform_.b * corner.x + transform_.d * corner.y + transform_.ty};
        minX = std::min(minX, moved.x), maxX = std::max(maxX, moved.x);
        minY = std::min(minY, moved.y), maxY = std::max(maxY, moved.y);
    }
    return {center_.x + minX, center_.y + minY, maxX - minX, maxY - minY};
}

void View::setFrame(Rect frame)
{
    const Size oldSize = bounds_.size;
    Size size = frame.size;
    // Under a 3D transform the frame is the turned plane's extent: the
    // bounds take the size that the transform shows at that extent.
    if (!layer_.transform.isIdentity()) {
        // Bounds 100 wide that show as 50 become 160 wide for a frame of 80. A plane seen edge-on
        // shows no extent to divide by, so the frame's size is then taken as it is.
        const Rect shown = this->frame();
        if (shown.width() > 0 && shown.height() > 0)
            size = {frame.width() * oldSize.width / shown.width(), frame.height() * oldSize.height / shown.height()};
    }
    bounds_.size = size;
    center_ = {frame.minX() + frame.width() / 2, frame.minY() + frame.height() / 2};
    // A mere move leaves the subviews and the layout flag alone.
    if (oldSize != size)
        resizeSubviewsWithOldSize(oldSize);
}

// The centre stays, so a new size grows or shrinks the view about its middle.
void View::setBounds(Rect bounds)
{
    const Size oldSize = bounds_.size;
    bounds_ = bounds;
    if (oldSize != bounds.size)
        resizeSubviewsWithOldSize(oldSize);
}

void View::resizeSubviewsWithOldSize(Size oldSize)
{
    // Set before the early return, so layoutSubviews gets its turn even when autoresizing is off.
    needsLayout_ = true;
    if (!autoresizesSubviews_)
        return;
    for (const std::shared_ptr<View>& subview : subviews_)
        subview->resizeWithOldSuperviewSize(oldSize);
}

void View::resizeWithOldSuperviewSize(Size oldSize)
{
    const unsigned mask = autoresizingMask_;
    if (mask == ViewAutoresizingNone || !superview_)
        return;
    Rect resized = frame();
    // The superview's bounds must already hold the new size here; oldSize is the only record of
    // the former one.
    const Size newSize = superview_->bounds().size;
    resizeAxis(resized.origin.x, resized.size.width, oldSize.width, newSize.width,
               mask & ViewAutoresizingFlexibleLeftMargin, mask & ViewAutoresizingFlexibleWidth,
               mask & ViewAutoresizingFlexibleRightMargin);
    resizeAxis(resized.origin.y, resized.size.height, oldSize.height, newSize.height,
               mask & ViewAutoresizingFlexibleTopMargin, mask & ViewAutoresizingFlexibleHeight,
               mask & ViewAutoresizingFlexibleBottomMargin);
    setFrame(resized);
}

void View::addSubview(const std::shared_ptr<View>& view)
{
    insertSubviewAtIndex(view, subviews_.size());
}

void View::insertSubviewAtIndex(const std::shared_ptr<View>& view, std::size_t index)
{
    if (!view || view.get() == this)
        return;
    const std::shared_ptr<View> keep = view;  // the old superview may hold the only reference
    keep->detachFromSuperview();
    // Clamped after the detach, which shortens this list if the view was already in it: moving the
    // first of three to index 3 leaves two, and it goes in at 2.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->superview_ = this;
}

void View::detachFromSuperview()
{
    if (!superview_)
        return;
    std::vector<std::shared_ptr<View>>& siblings = superview_->subviews_;
    // Cleared before the erase, which may drop the last reference and destroy this view; no member
    // may be touched after it.
    superview_ = nullptr;
    std::erase_if(siblings, [this](const std::shared_ptr<View>& v) { return v.get() == this; });
}

void View::removeFromSuperview()
{
    detachFromSuperview();
}

void View::bringSubviewToFront(const View* view)
{
    auto found = std::find_if(subviews_.begin(), subviews_.end(),
                              [view](const std::shared_ptr<View>& v) { return v.get() == view; });
    // The others keep their order: A, B, C with A brought forward becomes B, C, A.
    if (found != subviews_.end())
        std::rotate(found, found + 1, subviews_.end());
}

// A view counts as its own descendant; nullptr matches nothing.
bool View::isDescendantOfView(const View* view) const
{
    for (const View* v = this; v; v = v->superview_)
        if (v == view)
            return true;
    return false;
}

View* View::viewWithTag(int tag)
{
    if (tag_ == tag)
        return this;
    for (const std::shared_ptr<View>& subview : subviews_)
        if (View* found = subview->viewWithTag(tag))
            return found;
    return nullptr;
}

void View::drawRect(cairo_t*, Rect) {}

void View::layoutIfNeeded()
{
    if (needsLayout_) {
        // Cleared first, so a request made inside layoutSubviews survives for the next pass.
        needsLayout_ = false;
        layoutSubviews();
    }
    // Walks a copy, because a subview's layout may change this list. Subviews come after their
    // superview, so they see the sizes it has just given them.
    for (const std::shared_ptr<View>& subview : std::vector<std::shared_ptr<View>>(subviews_))
        subview->layoutIfNeeded();
}

void View::sizeToFit()
{
    const Rect current = frame();
    // The empty size asks for a natural one; the base sizeThatFits answers with the present
    // frame's size, which changes nothing.
    setFrame({current.origin, sizeThatFits({})});
}

View* View::hitTest(Point point)
{
    if (hidden_ || alpha_ < 0.01f || !userInteractionEnabled_ || !pointInside(point))
        return nullptr;
    // Last to first, so the subview on top gets the point before those it covers.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View& subview = **it;
        // Point (30, 40) in a subview framed at (20, 10) with bounds starting at (0, 100) becomes
        // (10, 130).
        const Rect subFrame = subview.frame();
        // The point is in this view's bounds, the subview's frame too.
        const Point inSubview{point.x - subFrame.minX() + subview.bounds_.minX(),
                              point.y - subFrame.minY() + subview.bounds_.minY()};
        if (View* hit = subview.hitTest(inSubview))
            return hit;
    }
    return this;
}

Point View::convertPointToView(Point point, const View* view) const
{
    Point p = point;
    // Each step up takes off the view's bounds origin and adds its frame origin. With nullptr the
    // walk goes past the root, so the root's own frame origin is added too.
    for (const View* v = this; v && v != view; v = v->superview_) {
        const Rect f = v->frame();
        p = {p.x - v->bounds_.minX() + f.minX(), p.y - v->bounds_.minY() + f.minY()};
    }
    return p;
}

Point View::convertPointFromView(Point point, const View* view) const
{
    // Both points are carried above the root and subtracted there: if this view's origin lies at
    // (20, 10) and the point at (50, 60), the answer is (30, 50).
    const Point origin = convertPointToView({0, 0}, nullptr);
    const Point other = view ? view->convertPointToView(point, nullptr) : point;
    return {other.x - origin.x, other.y - origin.y};
}

Rect View::convertRectToView(Rect rect, const View* view) const
{
    return {convertPointToView(rect.origin, view), rect.size};
}

bool View::handleTap(Point)
{
    return false;
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    if (recognizer)
        recognizers_.push_back(recognizer);
}

void View::animateWithDuration(double duration, const std::function<void()>& animations,
                               std::function<void(bool)> completion)
{
    // Runs before the count goes up, so the animations do not see themselves in flight.
    if (animations)
        animations();
    ++inFlight();
    foundation::RunLoop::main().performAfterDelay(std::max(0.0, duration), [completion = std::move(completion)] {
        // Lowered before the completion runs, so one that reads animationsInFlight no longer
        // counts its own animation.
        --inFlight();
        if (completion)
            completion(true);
    });
}

int View::animationsInFlight()
{
    return inFlight();
}

}  // namespace ui
