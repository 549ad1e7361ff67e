/*
 * Loads pages into a web view over a fake network and checks what the view keeps, what its
 * delegate hears and what it draws. The fixture puts the fake in as the shared transport before a
 * test and restores the earlier one afterwards. Loads then move forward on the main run loop,
 * while the delegate turns its callbacks into strings that a test compares in order. The drawing
 * test needs no network: it hands HTML straight to the view and looks at the rendered pixels.
 */
#include "Frameworks/ui/WebView.h"

#include "Frameworks/foundation/FakeURLTransport.h"
#include "Frameworks/ui/Render.h"
#include "tests/Frameworks/ui/UiTestFixture.h"

#include <string>
#include <vector>

namespace ui::test {
namespace {

class RecordingDelegate final : public WebViewDelegate {
public:
    void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override { events.push_back("finish"); }
    void webViewDidFailLoadWithError(WebView&, const foundation::URLError& error) override
    {
        events.push_back("fail " + error.localizedDescription());
    }
    std::vector<std::string> events;
};

class WebViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // setShared hands back the transport it replaces. It is kept for TearDown, since a fake
        // left in place would go on answering later tests.
        previousTransport_ = foundation::URLTransport::setShared(transport_);
        view_.setDelegate(&delegate_);
    }
    void TearDown() override
    {
        foundation::URLTransport::setShared(previousTransport_);
        UiTest::TearDown();
    }

    std::shared_ptr<foundation::FakeURLTransport> transport_ = std::make_shared<foundation::FakeURLTransport>();
    WebView view_{Rect{0, 0, 200, 100}};
    RecordingDelegate delegate_;

private:
    std::shared_ptr<foundation::URLTransport> previousTransport_;
};

TEST_F(WebViewTest, ALoadedPageIsKeptAndTheDelegateHearsStartAndFinish)
{
    transport_->addReply("http://pages.test/a", foundation::FakeURLTransport::Reply::body("<b>Hi</b>"));
    view_.loadRequest(foundation::URLRequest("http://pages.test/a"));
    EXPECT_EQ(view_.requestedURL(), "http://pages.test/a");
    foundation::RunLoop::main().runFor(1);
    EXPECT_EQ(view_.html(), "<b>Hi</b>");
    EXPECT_EQ(delegate_.events, (std::vector<std::string>{"start", "finish"}));
}

TEST_F(WebViewTest, AFailedLoadReachesTheDelegateWithTheErrorsDescription)
{
    // No reply was registered for this address, and the fake answers that with
    // CannotConnectToHost.
    view_.loadRequest(foundation::URLRequest("http://pages.test/none"));
    foundation::RunLoop::main().runFor(1);
    ASSERT_EQ(delegate_.events.size(), 2U);
    const foundation::URLError expected(foundation::URLError::CannotConnectToHost, "");
    EXPECT_EQ(delegate_.events[1], "fail " + expected.localizedDescription());
    EXPECT_TRUE(view_.html().empty());
}

TEST_F(WebViewTest, ThePageIsDrawnAsItsTextOnWhite)
{
    EXPECT_EQ(textOfHTML("<html><center>An <i>error</i></center></html>"), "An error");
    // A "<" opens a tag even if nothing closes it, so the rest is dropped and "a " keeps its
    // trailing space.
    EXPECT_EQ(textOfHTML("a < b"), "a ");
    view_.loadHTMLString("<html><font size=+5>WWWWWWWWWW</font></html>", "");
    const Bitmap bitmap = renderToBitmap(view_);
    ASSERT_EQ(bitmap.width, 200);
    EXPECT_EQ(bitmap.pixelAt(199, 99), 0xFFFFFFFFU) << "white where there is no text";
    int dark = 0;
    // White has 0xFF in its low byte, so a low byte under 0x80 can only come from ink.
    for (const std::uint32_t pixel : bitmap.pixels)
        dark += (pixel & 0xFFU) < 0x80U ? 1 : 0;
    EXPECT_GT(dark, 20) << "the text, without its tags, is drawn";
}

}  // namespace
}  // namespace ui::test
