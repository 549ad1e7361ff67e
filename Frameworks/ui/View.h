#pragma once
// A view of the headless view tree: a rectangle in its superview with a
// background, a layer (corner radius, border, mask), subviews drawn above it
// and optional drawing of its own through cairo. Tests and the host inspect
// frames and texts, send taps and swipes, and draw trees to PNG.

#include "Frameworks/ui/Color.h"
#include "Frameworks/ui/Geometry.h"
#include "Frameworks/ui/Transform3D.h"
#include "Frameworks/ui/GradientLayer.h"
#include "Frameworks/ui/Responder.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

typedef struct _cairo cairo_t;

namespace ui {

class GestureRecognizer;
class Image;
class ViewController;

enum AutoresizingMask : unsigned {
    ViewAutoresizingNone = 0,
    ViewAutoresizingFlexibleLeftMargin = 1 << 0,
    ViewAutoresizingFlexibleWidth = 1 << 1,
    ViewAutoresizingFlexibleRightMargin = 1 << 2,
    ViewAutoresizingFlexibleTopMargin = 1 << 3,
    ViewAutoresizingFlexibleHeight = 1 << 4,
    ViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

struct Layer {
    float cornerRadius = 0;
    bool masksToBounds = false;
    float borderWidth = 0;
    Color borderColor = Color::blackColor();
    // Only what lies inside the mask's opaque pixels shows; not owned by the tree.
    std::shared_ptr<class View> mask;
    // Drawn in order above the background.
    std::vector<GradientLayer> sublayers;
    // Turns the view's plane about its centre, in perspective; it takes the
    // place of the view's affine transform while it is not the identity.
    Transform3D transform;
};

class View : public Responder, public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Rect frame() const;
    // A new size resizes the subviews by their autoresizing masks.
    void setFrame(Rect frame);
    Rect bounds() const { return bounds_; }
    void setBounds(Rect bounds);
    Point center() const { return center_; }
    void setCenter(Point center) { center_ = center; }
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& transform) { transform_ = transform; }

    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Moves the view here from any earlier superview, on top of the others.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubviewAtIndex(const std::shared_ptr<View>& view, std::size_t index);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    bool isDescendantOfView(const View* view) const;
    // This view or the first descendant (depth first) with the tag.
    View* viewWithTag(int tag);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    float alpha() const { return alpha_; }
    void setAlpha(float alpha) { alpha_ = alpha; }
    // Nothing: the view is transparent and shows what lies below.
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; }
    // A picture repeated over the bounds in place of a colour (a pattern colour).
    const std::shared_ptr<Image>& backgroundPattern() const { return backgroundPattern_; }
    void setBackgroundPattern(std::shared_ptr<Image> pattern) { backgroundPattern_ = std::move(pattern); }
    // The colour controls draw their accents in; nothing: their own.
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color) { tintColor_ = color; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
    bool clipsToBounds() const { return clipsToBounds_ || layer_.masksToBounds; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    // Touch sequences: without multiple touch the view takes one finger at a
    // time; with exclusive touch it takes none while a finger is on another
    // view, and no other view takes one while a finger is on it.
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
    // Whether the view's layer is a GL drawable.
    virtual bool hasGLLayer() const { return false; }
    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }
    virtual bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // Pixels per point of the view's backing; kept for whoever sizes pixels by it.
    float contentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float scale) { contentScaleFactor_ = scale; }

    // Drawing of the view's own content in its bounds' coordinates, above
    // the background and below the subviews.
    virtual void drawRect(cairo_t* cr, Rect rect);
    virtual void layoutSubviews() {}
    void setNeedsLayout() { needsLayout_ = true; }
    void layoutIfNeeded();
    void setNeedsDisplay() {}
    virtual Size sizeThatFits(Size size) const { return size.width > 0 ? size : frame().size; }
    void sizeToFit();

    // The deepest visible, touchable view under a point of this view's
    // bounds, or nullptr.
    virtual View* hitTest(Point point);
    bool pointInside(Point point) const { return bounds_.containsPoint(point); }
    // A point of this view's bounds in another view's (nullptr: the root's).
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(Rect rect, const View* view) const;

    // A finished tap at a point of this view's bounds; false lets the
    // superview try.
    virtual bool handleTap(Point point);
    // The controller whose view this is: next in the responder chain, before
    // the superview. Set by the controller.
    ViewController* viewController() const { return viewController_; }
    void setViewController(ViewController* controller) { viewController_ = controller; }

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // Animations set their end values at once and report completion once the
    // main run loop's clock has moved on by the duration, so a tree is never
    // left between two states and tests stay deterministic.
    static void animateWithDuration(double duration, const std::function<void()>& animations,
                                    std::function<void(bool finished)> completion = {});
    static int animationsInFlight();

private:
    void resizeSubviewsWithOldSize(Size oldSize);
    void resizeWithOldSuperviewSize(Size oldSize);
    void detachFromSuperview();

    Rect bounds_{};
    Point center_{};
    AffineTransform transform_{};
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    ViewController* viewController_ = nullptr;
    int tag_ = 0;
    bool hidden_ = false;
    float alpha_ = 1;
    float contentScaleFactor_ = 1;
    std::optional<Color> backgroundColor_;
    std::shared_ptr<Image> backgroundPattern_;
    std::optional<Color> tintColor_;
    unsigned autoresizingMask_ = ViewAutoresizingNone;
    bool autoresizesSubviews_ = true;
    bool clipsToBounds_ = false;
    bool multipleTouchEnabled_ = false;
    bool exclusiveTouch_ = false;
    bool userInteractionEnabled_ = true;
    bool opaque_ = true;
    bool needsLayout_ = true;
    Layer layer_{};
};

}  // namespace ui
