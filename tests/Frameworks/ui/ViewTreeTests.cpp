/*
 * Checks the view tree: how touches, taps and swipes find their target, how frames, bounds and
 * transforms depend on each other, and how animation, rotation, controllers, windows and device
 * facts act on it. Small recording views and controllers keep the events they receive, so the
 * tests can compare order, coordinates and identity. Taps and touches enter at a root view in its
 * points, go down to the deepest view there and climb until something accepts them. The fixture's
 * virtual clock drives the main run loop, so animations complete only as a test advances it.
 */
#include "Frameworks/ui/ScrollView.h"
#include "Frameworks/ui/SwipeGestureRecognizer.h"
#include "Frameworks/ui/Touch.h"
#include "Frameworks/ui/View.h"
#include "Frameworks/ui/Window.h"
#include "Frameworks/ui/ViewController.h"
#include "Frameworks/ui/NavigationController.h"
#include "tests/Frameworks/ui/UiTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace ui {
namespace {

using test::UiTest;

// A view that remembers where it was tapped.
class TapCatcher : public View {
public:
    using View::View;
    // Returning true ends the tap here; a plain view lets it pass on to its superview. The point
    // arrives in this view's own coordinates.
    bool handleTap(Point point) override
    {
        taps.push_back(point);
        return true;
    }
    std::vector<Point> taps;
};

// Records each touch event as (phase, location, previous location, fingers on it).
class TouchRecorder : public View {
public:
    using View::View;
    // The values are copied because one touch object is updated from press to lift; reading them
    // later through the pointer would lose the earlier states. The pointer serves only to compare
    // identity.
    struct Seen {
        const Touch* touch;
        TouchPhase phase;
        Point location;
        Point previous;
        double time;
        std::size_t allTouches;
    };
    bool takesTouchSequences() const override { return true; }
    void touchesBegan(const std::vector<const Touch*>& t, const TouchEvent& e) override { record(t, e); }
    void touchesMoved(const std::vector<const Touch*>& t, const TouchEvent& e) override { record(t, e); }
    void touchesEnded(const std::vector<const Touch*>& t, const TouchEvent& e) override { record(t, e); }
    void touchesCancelled(const std::vector<const Touch*>& t, const TouchEvent& e) override { record(t, e); }
    std::vector<Seen> seen;

private:
    // Adds one entry for each changed touch, not one for each event, together with the number of
    // touches the event listed in all.
    void record(const std::vector<const Touch*>& touches, const TouchEvent& event)
    {
        for (const Touch* touch : touches) {
            const bool listed = std::find(event.allTouches.begin(), event.allTouches.end(), touch) !=
                                event.allTouches.end();
            EXPECT_TRUE(listed) << "the changed touch is among all touches";
            seen.push_back({touch, touch->phase, touch->location, touch->previousLocation, touch->timestamp,
                            event.allTouches.size()});
        }
    }
};

TEST_F(UiTest, TouchSequencesReachTheViewThatTakesThemWithTheirIdentityAndPoints)
{
    auto root = std::make_shared<View>(Rect(0, 0, 320, 480));
    auto gl = std::make_shared<TouchRecorder>(Rect(0, 20, 320, 460));
    // In root points this covers (10, 30) to (60, 80), so the first press at (30, 40) lands on it
    // and not directly on the recorder.
    auto button = std::make_shared<View>(Rect(10, 10, 50, 50));
    // Needed for the second press: without multiple touch the recorder would refuse another finger
    // while the first is down.
    gl->setMultipleTouchEnabled(true);
    root->addSubview(gl);
    gl->addSubview(button);
    TouchScreen screen(*root);

    const int first = screen.press({30, 40}, 1.0);  // on the plain subview: it passes up to the GL view
    const int second = screen.press({100, 200}, 1.0);
    ASSERT_GE(first, 0);
    ASSERT_NE(first, second);
    EXPECT_TRUE(screen.move(first, {34, 50}, 1.1));
    EXPECT_TRUE(screen.lift(first, 1.2));
    EXPECT_FALSE(screen.move(first, {0, 0}, 1.3)) << "a lifted finger sends nothing";
    EXPECT_EQ(screen.fingersDown(), 1);

    // Two presses, one move and one lift make four entries. The move after the lift must add none.
    ASSERT_EQ(gl->seen.size(), 4u);
    const auto& s = gl->seen;
    EXPECT_EQ(s[0].phase, TouchPhase::Began);
    EXPECT_EQ(s[0].location, (Point{30, 20})) << "in the GL view's points";
    EXPECT_EQ(s[0].allTouches, 1u);
    EXPECT_EQ(s[1].allTouches, 2u);
    EXPECT_EQ(s[2].phase, TouchPhase::Moved);
    EXPECT_EQ(s[2].touch, s[0].touch) << "one touch object from press to lift";
    EXPECT_EQ(s[2].location, (Point{34, 30}));
    EXPECT_EQ(s[2].previous, (Point{30, 20}));
    EXPECT_EQ(s[2].time, 1.1);
    EXPECT_EQ(s[3].phase, TouchPhase::Ended);
    EXPECT_EQ(s[3].allTouches, 2u) << "the ending touch is still listed in its own event";

    // The button's superview does take touches, but this screen starts at the button, so the
    // search for a taker must not climb beyond it.
    EXPECT_EQ(TouchScreen(*button).press({5, 5}, 0), -1) << "nothing under the point takes touches";
    gl->seen.clear();
    {
        // The inner scope destroys this screen with its finger still down, which must send the
        // cancel. The recorder then holds just the press and that cancel, as the list was cleared
        // before.
        TouchScreen other(*root);
        other.press({5, 300}, 2.0);
    }
    ASSERT_EQ(gl->seen.size(), 2u);
    EXPECT_EQ(gl->seen[1].phase, TouchPhase::Cancelled) << "fingers still down when the screen goes";
}

// Which finger a view takes while others are down: one at a time without
// multiple touch; none beside a finger on another view when either view has
// exclusive touch.
TEST_F(UiTest, MultipleAndExclusiveTouchDecideWhichFingersAViewTakes)
{
    // In each case the first finger goes down on the left view and stays there. The last two
    // fields say whether a second finger on the left and then one on the right are accepted.
    struct Case {
        const char* name;
        bool leftMultiple;
        bool leftExclusive;
        bool rightExclusive;
        bool secondOnLeft;
        bool secondOnRight;
    };
    const Case cases[] = {
        {"plain views", false, false, false, false, true},
        {"multiple touch", true, false, false, true, true},
        {"exclusive under the first finger", true, true, false, true, false},
        {"exclusive beside the first finger", true, false, true, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Views and screen are built anew for each case, so no finger from the case before can
        // affect the result.
        auto root = std::make_shared<View>(Rect(0, 0, 320, 480));
        auto left = std::make_shared<TouchRecorder>(Rect(0, 0, 160, 480));
        auto right = std::make_shared<TouchRecorder>(Rect(160, 0, 160, 480));
        left->setMultipleTouchEnabled(test.leftMultiple);
        left->setExclusiveTouch(test.leftExclusive);
        right->setExclusiveTouch(test.rightExclusive);
        root->addSubview(left);
        root->addSubview(right);
        TouchScreen screen(*root);
        ASSERT_GE(screen.press({10, 10}, 1.0), 0);
        // A press returns a finger number of 0 or more when a view takes it and a negative number
        // when none does.
        EXPECT_EQ(screen.press({20, 20}, 1.0) >= 0, test.secondOnLeft);
        EXPECT_EQ(screen.press({200, 20}, 1.0) >= 0, test.secondOnRight);
    }
}

// A touch lists the recognisers of the views under it, and a controller
// that takes touch sequences gets those that go down on its view's plain
// subviews, before the superview would.
TEST_F(UiTest, TouchesGoUpTheResponderChainWithTheRecognisersUnderThem)
{
    // Copies what it needs from the first touch during the event, so the checks do not depend on
    // the touch object afterwards.
    struct Catcher : ViewController {
        bool takesTouchSequences() const override { return true; }
        void touchesBegan(const std::vector<const Touch*>& touches, const TouchEvent&) override
        {
            began = touches.front()->gestureRecognizers;
            location = touches.front()->location;
        }
        std::vector<GestureRecognizer*> began;
        Point location;
    };
    auto root = std::make_shared<TouchRecorder>(Rect(0, 0, 320, 480));
    auto controller = std::make_shared<Catcher>();
    // The view covers y from 100 to 300 in the root. A press at (20, 120) is therefore (20, 20) in
    // it, which lies on the inner view; a press at y 400 misses it.
    controller->view()->setFrame({0, 100, 320, 200});
    auto inner = std::make_shared<View>(Rect(10, 10, 50, 50));
    controller->view()->addSubview(inner);
    root->addSubview(controller->view());
    auto pinched = std::make_shared<PinchGestureRecognizer>();
    // Has no handler, as the test only looks for its address in the touch's list.
    auto swiped = std::make_shared<SwipeGestureRecognizer>(nullptr);
    inner->addGestureRecognizer(pinched);
    root->addGestureRecognizer(swiped);

    TouchScreen screen(*root);
    ASSERT_GE(screen.press({20, 120}, 1.0), 0);
    // The order runs from the touched view outwards: the inner view's recogniser comes first, then
    // the root's.
    EXPECT_EQ(controller->began, (std::vector<GestureRecognizer*>{pinched.get(), swiped.get()}));
    EXPECT_EQ(controller->location, (Point{20, 20})) << "in the controller's view's points";
    EXPECT_TRUE(root->seen.empty());
    ASSERT_GE(screen.press({20, 400}, 1.0), 0);
    EXPECT_EQ(root->seen.size(), 1u) << "beside the controller's view the superview takes it";
}

TEST_F(UiTest, FrameCenterAndBoundsStayConsistent)
{
    View view({10, 20, 100, 50});
    // Half the size is added to the origin: 10 + 50 = 60 and 20 + 25 = 45.
    EXPECT_EQ(view.center(), (Point{60, 45}));
    EXPECT_EQ(view.bounds(), Rect(0, 0, 100, 50));
    view.setCenter({0, 0});
    EXPECT_EQ(view.frame(), Rect(-50, -25, 100, 50));
    // The scale works about the centre, now (0, 0), so the frame doubles to 200 × 100 around it
    // while the bounds keep the untransformed size.
    view.setTransform(AffineTransform::scale(2, 2));
    EXPECT_EQ(view.frame(), Rect(-100, -50, 200, 100));
    EXPECT_EQ(view.bounds().size, (Size{100, 50}));
}

TEST_F(UiTest, SubviewsMoveBetweenSuperviewsAndDetachWhenTheirOwnerGoes)
{
    auto first = std::make_shared<View>();
    auto second = std::make_shared<View>();
    auto child = std::make_shared<View>();
    child->setTag(7);
    first->addSubview(child);
    // Adding the child to a second view must also remove it from the first, so that it never sits
    // in two lists.
    second->addSubview(child);
    EXPECT_TRUE(first->subviews().empty());
    EXPECT_EQ(child->superview(), second.get());
    EXPECT_EQ(second->viewWithTag(7), child.get());
    EXPECT_EQ(second->viewWithTag(8), nullptr);
    // This drops the only owner of the second view while the test still holds the child. The
    // child's link to its superview must be cleared then, or it would point at a destroyed view.
    second.reset();
    EXPECT_EQ(child->superview(), nullptr);
}

TEST_F(UiTest, AutoresizingSharesTheChangeAmongFlexibleParts)
{
    struct Case {
        const char* name;
        unsigned mask;
        Rect expected;
    };
    // The parent grows by 200 across and 100 down. A single flexible part takes the whole change,
    // as in 100 + 200 = 300 for the width. With both margins flexible, they share it by size: the
    // left is 10 and the right 90, so the left gains 200 × 10 / 100 = 20 and the child moves to x
    // = 30.
    const Case cases[] = {
        {"none", ViewAutoresizingNone, {10, 10, 100, 100}},
        {"flexible width", ViewAutoresizingFlexibleWidth, {10, 10, 300, 100}},
        {"flexible left margin", ViewAutoresizingFlexibleLeftMargin, {210, 10, 100, 100}},
        {"width and height", ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight, {10, 10, 300, 200}},
        {"both margins", ViewAutoresizingFlexibleLeftMargin | ViewAutoresizingFlexibleRightMargin,
         {10 + 200.0f * 10 / 100, 10, 100, 100}},
    };
    for (const Case& c : cases) {
        View parent({0, 0, 200, 200});
        auto child = std::make_shared<View>(Rect(10, 10, 100, 100));
        child->setAutoresizingMask(c.mask);
        parent.addSubview(child);
        // The child must already be in the tree at this point, since it is the parent's change of
        // size that adjusts it.
        parent.setFrame({0, 0, 400, 300});
        EXPECT_EQ(child->frame(), c.expected) << c.name;
    }
}

TEST_F(UiTest, TapsReachTheDeepestTouchableViewAndSkipHiddenOrDisabledOnes)
{
    auto root = std::make_shared<TapCatcher>(Rect(0, 0, 320, 480));
    auto panel = std::make_shared<View>(Rect(20, 20, 200, 200));
    auto button = std::make_shared<TapCatcher>(Rect(10, 10, 50, 50));
    root->addSubview(panel);
    panel->addSubview(button);

    // The panel's origin and the button's add up to (30, 30), so the tap at (35, 35) is (5, 5) in
    // the button.
    EXPECT_EQ(tap(*root, {35, 35}), button.get());
    EXPECT_EQ(button->taps.back(), (Point{5, 5}));
    EXPECT_EQ(tapView(*button), button.get());
    EXPECT_EQ(tap(*root, {300, 300}), root.get()) << "outside the panel";
    EXPECT_EQ(tap(*root, {100, 100}), root.get()) << "the plain panel lets it pass up";

    // Switching off the panel also shuts out the button inside it, although the button itself is
    // still enabled.
    panel->setUserInteractionEnabled(false);
    EXPECT_EQ(tap(*root, {35, 35}), root.get());
    panel->setUserInteractionEnabled(true);
    button->setHidden(true);
    EXPECT_EQ(tap(*root, {35, 35}), root.get());

    // The cover is plain, so it does not keep the tap, but the tap climbs to the cover's superview
    // and not to the button beneath it.
    auto cover = std::make_shared<View>(Rect(0, 0, 320, 480));
    root->addSubview(cover);
    button->setHidden(false);
    EXPECT_EQ(tapView(*button), root.get()) << "a view on top takes the touch";
}

TEST_F(UiTest, TapsInAScrolledViewReachWhatShowsThere)
{
    auto root = std::make_shared<TapCatcher>(Rect(0, 0, 320, 480));
    auto pages = std::make_shared<ScrollView>(Rect(0, 0, 320, 480));
    pages->setContentSize({640, 480});
    auto first = std::make_shared<TapCatcher>(Rect(0, 0, 320, 480));
    auto second = std::make_shared<TapCatcher>(Rect(320, 0, 320, 480));
    root->addSubview(pages);
    pages->addSubview(first);
    pages->addSubview(second);

    EXPECT_EQ(tap(*root, {15, 40}), first.get());
    // The second page starts at x = 320 in the content. With this offset, window x 15 is content x
    // 335, which is again 15 within that page.
    pages->setContentOffset({320, 0});
    EXPECT_EQ(tap(*root, {15, 40}), second.get());
    EXPECT_EQ(second->taps.back(), (Point{15, 40}));
    EXPECT_EQ(tapView(*second), second.get());
}

TEST_F(UiTest, TapsFindTheContentUnderThePointOfAScrolledView)
{
    auto root = std::make_shared<View>(Rect(0, 0, 320, 480));
    auto scroller = std::make_shared<View>(Rect(0, 40, 320, 200));
    // A plain view scrolls through its bounds origin alone, without being a scroll view.
    scroller->setBounds({0, 300, 320, 200});  // scrolled down by 300
    auto upper = std::make_shared<TapCatcher>(Rect(0, 250, 320, 100));
    auto lower = std::make_shared<TapCatcher>(Rect(0, 350, 320, 100));
    root->addSubview(scroller);
    scroller->addSubview(upper);
    scroller->addSubview(lower);

    // Window y 100 is content y 100 - 40 + 300 = 360: the lower view, 10 into it.
    EXPECT_EQ(tap(*root, {20, 100}), lower.get());
    EXPECT_EQ(lower->taps.back(), (Point{20, 10}));
    // Window y 50 is content y 310, which falls in the upper view's range of 250 to 350.
    EXPECT_EQ(tap(*root, {20, 50}), upper.get());
    EXPECT_EQ(tapView(*lower), lower.get());
}

TEST_F(UiTest, ALayersThreeDTransformShapesTheFrameAndKeepsTheBounds)
{
    View marker({100, 100, 200, 266});
    // Half of 200 × 266 is 100 × 133 about the unchanged centre (200, 233), which puts the origin
    // at (150, 166.5).
    marker.layer().transform = Transform3D::identity().scaled(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(marker.frame(), Rect(150, 166.5f, 100, 133));
    // The frame set at the scaled size leaves the bounds as they were, tick after tick.
    for (int tick = 0; tick < 3; ++tick)
        marker.setFrame({10, 20, 100, 133});
    // Setting a frame must divide its size by the scale: 100 / 0.5 = 200. If the bounds took the
    // frame's size as it is, the view would shrink to half on the first tick.
    EXPECT_EQ(marker.bounds().size, (Size{200, 266}));
    EXPECT_EQ(marker.frame(), Rect(10, 20, 100, 133));

    // Turned about the vertical axis in perspective, the near edge grows.
    Transform3D turn;
    // This term makes the divisor depend on depth. After the turn by 0.3, the edges at x = ±100
    // lie about 30 in front of and behind the plane, so the divisors are near 0.9 and 1.1. The
    // heights then differ, and the projected width is about 193 instead of 200.
    turn.at(2, 3) = 1.0f / 300;
    turn = turn.rotated(0.3f, 0, 1, 0);
    const Point left = turn.project({-100, -133});
    const Point right = turn.project({100, -133});
    EXPECT_NE(std::abs(left.y), std::abs(right.y));
    EXPECT_LT(right.x - left.x, 200) << "foreshortened";
    EXPECT_EQ(Transform3D::identity().project({3, 4}), (Point{3, 4}));
}

TEST_F(UiTest, SwipesReachTheFirstRecogniserOfTheirDirection)
{
    View root({0, 0, 320, 480});
    int lefts = 0;
    root.addGestureRecognizer(std::make_shared<SwipeGestureRecognizer>(
        [&](SwipeGestureRecognizer&) { ++lefts; }, SwipeDirectionLeft));
    // The result tells whether a recogniser accepted the swipe. The one to the right finds none,
    // so the counter must stay at 1.
    EXPECT_TRUE(swipe(root, {100, 100}, SwipeDirectionLeft));
    EXPECT_FALSE(swipe(root, {100, 100}, SwipeDirectionRight));
    EXPECT_EQ(lefts, 1);
}

TEST_F(UiTest, AnimationsSetEndValuesAtOnceAndCompleteOnTheRunLoopClock)
{
    View view({0, 0, 10, 10});
    bool finished = false;
    // The block runs at once and leaves the view at its end frame; only the completion waits for
    // the clock.
    View::animateWithDuration(0.3, [&] { view.setFrame({50, 50, 20, 20}); }, [&](bool done) { finished = done; });
    EXPECT_EQ(view.frame(), Rect(50, 50, 20, 20));
    EXPECT_EQ(animationsInFlight(), 1);
    // Time stands at 0.2 of 0.3 seconds here. The next step of 0.1 reaches the end, and the
    // completion runs within that call.
    clock_->advance(0.2);
    EXPECT_FALSE(finished);
    clock_->advance(0.1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(animationsInFlight(), 0);
}

TEST_F(UiTest, RotationDuringAnAnimationLeavesEndValuesThenAutoresizes)
{
    Window window;
    auto controller = std::make_shared<ViewController>();
    window.setRootViewController(controller);
    auto bar = std::make_shared<View>(Rect(0, 0, 320, 40));
    bar->setAutoresizingMask(ViewAutoresizingFlexibleWidth);
    controller->view()->addSubview(bar);

    // The end frame, with y = 100, is already in place when the window turns, so the rotation
    // resizes from it and not from the starting frame.
    View::animateWithDuration(1, [&] { bar->setFrame({0, 100, 320, 40}); });
    window.rotateTo(InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(Application::shared().statusBarOrientation(), InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(bar->frame(), Rect(0, 100, 480, 40));
    // Lets the animation finish. The frame must not fall back to the width of 320 that was its end
    // value before the turn.
    clock_->advance(1);
    EXPECT_EQ(bar->frame(), Rect(0, 100, 480, 40));
}

// The root controller hears of the turn before its view takes the new size,
// and after, with the orientation it turned from.
TEST_F(UiTest, TheWindowTellsItsRootControllerOfATurnAroundTheResize)
{
    // Stores the view's width with each call, which shows on which side of the resize the call
    // came: 320 before it and 480 after. Had the view been resized first, both would read 480.
    struct Turned : ViewController {
        void willRotateToInterfaceOrientationDuration(InterfaceOrientation to, double) override
        {
            heard.push_back({to, view()->bounds().width()});
        }
        void didRotateFromInterfaceOrientation(InterfaceOrientation from) override
        {
            heard.push_back({from, view()->bounds().width()});
        }
        std::vector<std::pair<InterfaceOrientation, float>> heard;
    };
    Window window;
    auto controller = std::make_shared<Turned>();
    window.setRootViewController(controller);
    window.rotateTo(InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(controller->heard, (std::vector<std::pair<InterfaceOrientation, float>>{
                                     {InterfaceOrientation::LandscapeRight, 320}, {InterfaceOrientation::Portrait, 480}}));
}

// Lists the appearance and loading calls as words in the order they arrive, so a whole sequence
// can be compared at once.
class RecordingController : public ViewController {
public:
    void viewDidLoad() override { events.push_back("load"); }
    void viewWillAppear(bool) override { events.push_back("willAppear"); }
    void viewDidAppear(bool) override { events.push_back("didAppear"); }
    void viewWillDisappear(bool) override { events.push_back("willDisappear"); }
    void viewDidDisappear(bool) override { events.push_back("didDisappear"); }
    std::vector<std::string> events;
};

TEST_F(UiTest, ControllersLoadOnceAndHearModalAndNavigationAppearance)
{
    auto presenter = std::make_shared<RecordingController>();
    auto modal = std::make_shared<RecordingController>();
    EXPECT_FALSE(presenter->isViewLoaded());
    // The first use of the view loads it, which is the single "load" expected of the presenter
    // further down.
    EXPECT_EQ(presenter->view()->frame(), Rect(0, 0, 320, 480));
    // The modal's view has not been used yet, so it is loaded during the presentation, after
    // "willAppear" and before "didAppear". The calls arrive without the clock being advanced, even
    // though the presentation is animated.
    presenter->presentViewController(modal, true);
    EXPECT_EQ(presenter->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), presenter.get());
    modal->dismissViewController(true);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_EQ(modal->events, (std::vector<std::string>{"willAppear", "load", "didAppear", "willDisappear",
                                                       "didDisappear"}));
    // Being covered and uncovered by the modal sends the presenter no appearance calls of its own.
    EXPECT_EQ(presenter->events, std::vector<std::string>{"load"});

    auto pushed = std::make_shared<RecordingController>();
    // The presenter now becomes the root of the stack. Popping hands back the controller that was
    // removed, and null once only the root is left.
    NavigationController navigation(presenter);
    navigation.pushViewController(pushed, false);
    EXPECT_EQ(navigation.topViewController(), pushed.get());
    EXPECT_EQ(pushed->navigationController(), &navigation);
    EXPECT_EQ(navigation.popViewController(false), pushed);
    EXPECT_EQ(navigation.popViewController(false), nullptr) << "the root stays";
}

TEST_F(UiTest, ApplicationRecordsUrlsAndForgetsAFirstResponderThatGoes)
{
    // The fixture resets the shared application before each test, so the list holds just this
    // address.
    EXPECT_TRUE(Application::shared().openURL("tel://123"));
    EXPECT_EQ(Application::shared().openedURLs(), std::vector<std::string>{"tel://123"});
    {
        // The inner scope destroys the key window. The application must then report none, since it
        // would otherwise hand out a pointer to a dead window.
        Window window;
        window.makeKeyAndVisible();
        EXPECT_EQ(Application::shared().keyWindow(), &window);
    }
    EXPECT_EQ(Application::shared().keyWindow(), nullptr);
}

TEST_F(UiTest, DeviceFactsComeFromTheTestOrHost)
{
    // These facts are process-wide and may be changed within a test; the fixture puts the phone's
    // back afterwards.
    Device::setCurrent(DeviceFacts::tallPhone());
    EXPECT_EQ(Device::screenBounds(), Rect(0, 0, 320, 568));
    EXPECT_FALSE(Device::isPad());
    Device::setCurrent(DeviceFacts::pad());
    EXPECT_TRUE(Device::isPad());
    // A window made without a frame takes the size of the current device's screen, so it must be
    // built after the facts are set.
    EXPECT_EQ(Window().frame(), Rect(0, 0, 768, 1024));
}

}  // namespace
}  // namespace ui
