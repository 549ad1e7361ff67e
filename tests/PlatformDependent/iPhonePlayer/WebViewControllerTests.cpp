/*
 * Covers opening a link through the application object and the in-game web page with its close
 * button. Each test runs on a main run loop driven by a virtual clock and on a fake URL transport,
 * both swapped in by the fixture. A page is loaded, the loop is run so that the failure can
 * arrive, and the close button then takes the views away again. The application object is shared
 * between tests, so the fixture resets it on both sides of each one.
 */
#include "PlatformDependent/iPhonePlayer/WebViewController.h"

#include <gtest/gtest.h>

#include "Frameworks/foundation/FakeURLTransport.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Window.h"
#include "PlatformDependent/iPhonePlayer/ApplicationImpl.h"
#include "Runtime/Misc/Player.h"

namespace
{
class WebViewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // setMain and setShared hand back what they replace. TearDown needs both values to leave
        // the process as it was found.
        m_PreviousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create(m_Clock));
        m_PreviousTransport = foundation::URLTransport::setShared(m_Transport);
        ui::Application::shared().reset();
        ui::Application::shared().setKeyWindow(&m_Window);
        // Hidden at the start, so a visible bar after Load and a hidden one after closing are both
        // real changes.
        ui::Application::shared().setStatusBarHidden(true);
    }
    void TearDown() override
    {
        // m_Window is still alive here, because the fixture's members are destroyed only after
        // TearDown has run.
        ui::Application::shared().reset();
        foundation::URLTransport::setShared(m_PreviousTransport);
        foundation::RunLoop::setMain(m_PreviousLoop);
    }

    std::shared_ptr<foundation::VirtualClock> m_Clock = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<foundation::FakeURLTransport> m_Transport = std::make_shared<foundation::FakeURLTransport>();
    ui::Window m_Window;

private:
    std::shared_ptr<foundation::RunLoop> m_PreviousLoop;
    std::shared_ptr<foundation::URLTransport> m_PreviousTransport;
};

TEST_F(WebViewControllerTest, OnlyURLsAreOpenedEachOnce)
{
    // Only the first text may get through. The others have no scheme, are empty, hold a space, a
    // control character or raw non-ASCII bytes, or have a scheme that starts with a digit or is
    // empty.
    for (const char* text : {"http://example.org/a", "not a url", "", "example.org", "http://a b", "http://\x01",
                             "http://\xC3\xA9", "1http://x", ":x"})
        ApplicationImpl::OpenURL(text);
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"http://example.org/a"});
}

TEST_F(WebViewControllerTest, TheViewsAreLaidOutWithACloseButtonUnderThePage)
{
    WebViewController controller;
    const auto& webView = *controller.GetWebView();
    // Page and button meet without a gap: 16 + 432 = 448, where the button starts, and 448 + 32 =
    // 480.
    EXPECT_EQ(webView.frame(), (ui::Rect{0, 16, 320, 432}));
    EXPECT_EQ(webView.backgroundColor(), ui::Color::whiteColor());
    EXPECT_TRUE(webView.scalesPageToFit());
    EXPECT_EQ(webView.delegate(), &controller);
    const auto& button = *controller.GetCloseButton();
    EXPECT_EQ(button.buttonType(), ui::ButtonType::RoundedRect);
    EXPECT_EQ(button.frame(), (ui::Rect{0, 448, 320, 32}));
    EXPECT_EQ(button.title(), "Close");
    EXPECT_EQ(button.backgroundColor(), ui::Color::clearColor());
    EXPECT_TRUE(button.hasActionsForControlEvents(64));
}

TEST_F(WebViewControllerTest, AFailedPageShowsTheErrorAndCloseRemovesItAndResumesThePlayer)
{
    WebViewController controller;
    controller.Load("http://127.0.0.1:9/none");
    EXPECT_EQ(controller.GetWebView()->superview(), &m_Window);
    EXPECT_EQ(controller.GetCloseButton()->superview(), &m_Window);
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    EXPECT_EQ(controller.GetWebView()->requestedURL(), "http://127.0.0.1:9/none");

    // The error page is checked only after the loop has run, on virtual time, so the test doesn't
    // wait for a real second.
    foundation::RunLoop::main().runFor(1);
    // The expected text is taken from an equal error object, so the test doesn't depend on the
    // wording of the message.
    const foundation::URLError error(foundation::URLError::CannotConnectToHost, "");
    EXPECT_EQ(controller.GetWebView()->html(), "<html><center><font size=+5 color='red'>An error occurred:<br>" +
                                                   error.localizedDescription() + "</font></center></html>");
    EXPECT_EQ(controller.GetWebView()->baseURL(), "");

    // Paused by hand, so the 0 read at the end can only come from the close action.
    SetPlayerPause(1);
    controller.GetCloseButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(controller.GetWebView()->superview(), nullptr);
    EXPECT_EQ(controller.GetCloseButton()->superview(), nullptr);
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
    EXPECT_EQ(GetPlayerPauseState(), 0);
}
} // namespace
