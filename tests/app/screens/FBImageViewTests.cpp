// The picture view that loads from an address: what each way a transfer can
// go leaves in the view, its flags and the views around it.

#include "app/screens/FBImageView.h"

#include "Frameworks/foundation/FakeURLTransport.h"
#include "Frameworks/foundation/RunLoop.h"
#include "tests/app/screens/PictureTestSupport.h"
#include "tests/app/screens/ScreensTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorva::test {
namespace {

using foundation::FakeURLTransport;

// Used by the two shorter tests; the table test gives each case its own address, so that no case
// gets another's reply.
constexpr const char* kPicture = "http://pictures.test/me.png";

// Counts the layouts it is asked for.
class LayoutCounter final : public ui::View {
public:
    // Runs from layoutIfNeeded() when the view needs a layout, so the counter shows whether a load
    // asked for a new one.
    void layoutSubviews() override { ++layouts; }
    int layouts = 0;
};

class FBImageViewTest : public ScreensTest {
protected:
    // In place before a test makes its first view, so setUrl() reaches the fake transport and its
    // recorded requests.
    FakeWeb web;
};

TEST_F(FBImageViewTest, EachWayATransferGoesLeavesTheViewAsItShould)
{
    const std::string png = pngBytes(6, 9);
    // The first fields set a transfer up; meanwhile runs between setUrl() and the run loop. The
    // last four are the expected results. loaded means the transfer came to its end, not that
    // there is a picture: bytes that cannot be decoded give loaded true and picture false.
    struct Case {
        const char* name;
        std::string url;
        std::optional<FakeURLTransport::Reply> reply;
        bool withGrandparent;
        std::function<void(FBImageView&)> meanwhile;
        bool requested, loaded, picture, relaidOut;
    };
    const Case cases[] = {
        {"a picture", "http://pictures.test/1.png", FakeURLTransport::Reply::body(png, 200, 1), true, {}, true, true,
         true, true},
        {"bytes that are no picture", "http://pictures.test/2.png", FakeURLTransport::Reply::body("<html/>", 200, 1),
         true, {}, true, true, false, false},
        {"a failed transfer", "http://pictures.test/3.png",
         FakeURLTransport::Reply::error(foundation::URLError::CannotConnectToHost, 1), true, {}, true, false, false,
         false},
        {"an address no connection takes", "pictures.test/4.png", std::nullopt, true, {}, false, false, false, false},
        {"a load cancelled before the reply", "http://pictures.test/5.png", FakeURLTransport::Reply::body(png, 200, 1),
         true, [](FBImageView& view) { view.cancelLoad(); }, true, false, false, false},
        {"no superview's superview", "http://pictures.test/6.png", FakeURLTransport::Reply::body(png, 200, 1), false,
         {}, true, true, true, false},
    };
    for (const Case& c : cases) {
        // The transport's list grows from case to case, so the check below uses the difference.
        const std::size_t requestsBefore = web.transport->requests().size();
        if (c.reply)
            web.transport->addReply(c.url, *c.reply);
        auto grandparent = std::make_shared<LayoutCounter>();
        auto parent = std::make_shared<LayoutCounter>();
        auto view = std::make_shared<FBImageView>(ui::Rect(0, 0, 40, 40));
        EXPECT_FALSE(view->loading() || view->loaded()) << c.name;
        EXPECT_EQ(view->data().size(), 32768u) << c.name;
        parent->addSubview(view);
        if (c.withGrandparent)
            grandparent->addSubview(parent);
        // Settles the layouts that adding the views caused, so the counts taken next are a
        // baseline and later differences come from the load.
        grandparent->layoutIfNeeded();
        parent->layoutIfNeeded();
        const int grandparentLayouts = grandparent->layouts;
        const int parentLayouts = parent->layouts;

        view->setUrl(c.url);
        // An address without a scheme, such as pictures.test/4.png, yields no connection, so no
        // request is recorded for it.
        EXPECT_EQ(view->connection() != nullptr, c.requested) << c.name;
        if (c.meanwhile)
            c.meanwhile(*view);
        foundation::RunLoop::main().runFor(5);

        EXPECT_EQ(web.transport->requests().size() - requestsBefore, c.requested ? 1u : 0u) << c.name;
        EXPECT_FALSE(view->loading()) << c.name;
        EXPECT_EQ(view->loaded(), c.loaded) << c.name;
        EXPECT_EQ(view->image() != nullptr, c.picture) << c.name;
        // The 40 by 40 frame given at the start is replaced by the picture's 6 by 9.
        if (c.picture) {
            EXPECT_EQ(view->frame().size, (ui::Size{6, 9})) << c.name << ": sized to its picture";
        }
        grandparent->layoutIfNeeded();
        parent->layoutIfNeeded();
        // A new picture causes one more layout of the view two levels up; where there is no such
        // view, the picture must still appear.
        EXPECT_EQ(grandparent->layouts - grandparentLayouts, c.relaidOut ? 1 : 0) << c.name;
        EXPECT_EQ(parent->layouts, parentLayouts) << c.name << ": only two levels up";
        EXPECT_EQ(view->connection(), nullptr) << c.name;
    }
}

TEST_F(FBImageViewTest, TheSameAddressAgainStartsNothing)
{
    web.transport->addReply(kPicture, FakeURLTransport::Reply::body(pngBytes(), 200, 1));
    auto view = std::make_shared<FBImageView>(ui::Rect(0, 0, 40, 40));
    view->setUrl(kPicture);
    const std::shared_ptr<foundation::URLConnection> first = view->connection();
    // Joined at run time so that the text is equal but the storage is not: the comparison has to
    // go by contents.
    view->setUrl(std::string("http://pictures.test/") + "me.png");
    EXPECT_EQ(view->connection(), first);
    foundation::RunLoop::main().runFor(5);
    EXPECT_EQ(web.transport->requests().size(), 1u);
    EXPECT_TRUE(view->loaded());
}

TEST_F(FBImageViewTest, AViewThatGoesAwayCancelsItsTransferAndHearsNothing)
{
    web.transport->addReply(kPicture, FakeURLTransport::Reply::body(pngBytes(), 200, 1));
    // Counted from here: connections another test left behind stay counted.
    const int running = foundation::URLConnection::runningCount();
    auto view = std::make_shared<FBImageView>(ui::Rect(0, 0, 40, 40));
    view->setUrl(kPicture);
    EXPECT_EQ(foundation::URLConnection::runningCount(), running + 1);
    const std::weak_ptr<FBImageView> watched = view;
    // This drops the test's one strong pointer, so the weak one shows whether the connection held
    // another.
    view.reset();
    EXPECT_TRUE(watched.expired()) << "the transfer does not keep the view alive";
    EXPECT_EQ(foundation::URLConnection::runningCount(), running) << "cancelled with the view";
    // Runs past the moment the reply would have come; with the transfer cancelled, nothing may
    // call back into the destroyed view.
    foundation::RunLoop::main().runFor(5);
}

}  // namespace
}  // namespace quorva::test
