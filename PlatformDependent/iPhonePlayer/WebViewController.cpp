/*
 * Creates the page view and its button once, then attaches them in Load and detaches them in
 * Action, so one controller can be shown and closed repeatedly. Load leaves the player's pause
 * state alone, while Action always ends the pause. Load failures come back through the delegate
 * and are shown in the same web view.
 */
#include "PlatformDependent/iPhonePlayer/WebViewController.h"

#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Color.h"
#include "Frameworks/ui/Control.h"
#include "Frameworks/ui/Window.h"
#include "Runtime/Misc/Player.h"

// The frames are fixed for a 320 by 480 screen: the page spans y 16 to 448 and the button fills
// the remaining 32 below it.
WebViewController::WebViewController()
    : m_webView(std::make_shared<ui::WebView>(ui::Rect{0, 16, 320, 432})),
      m_closeButton(ui::Button::buttonWithType(ui::ButtonType::RoundedRect))
{
    m_webView->setBackgroundColor(ui::Color::whiteColor());
    m_webView->setScalesPageToFit(true);
    m_webView->setDelegate(this);
    m_closeButton->setFrame({0, 448, 320, 32});
    m_closeButton->setTitle("Close");
    m_closeButton->setBackgroundColor(ui::Color::clearColor());
    m_closeButton->addTarget([this](ui::Control&) { Action(); }, ui::ControlEventTouchUpInside);
}

WebViewController::~WebViewController()
{
    // GetWebView shares the view, so it may outlive this object; clearing the delegate keeps it
    // from calling a destroyed controller.
    m_webView->setDelegate(nullptr);
    m_webView->removeFromSuperview();
    m_closeButton->removeFromSuperview();
}

void WebViewController::Load(const std::string& url)
{
    ui::Application& application = ui::Application::shared();
    if (ui::Window* window = application.keyWindow())
    {
        window->addSubview(m_webView);
        window->addSubview(m_closeButton);
    }
    application.setStatusBarHidden(false);
    m_webView->loadRequest(foundation::URLRequest(url));
}

void WebViewController::Action()
{
    m_webView->removeFromSuperview();
    m_closeButton->removeFromSuperview();
    ui::Application::shared().setStatusBarHidden(true);
    SetPlayerPause(0);
}

void WebViewController::webViewDidFailLoadWithError(ui::WebView& webView, const foundation::URLError& error)
{
    // The message replaces the page inside the attached view, so the close button stays in place
    // and still works.
    webView.loadHTMLString("<html><center><font size=+5 color='red'>An error occurred:<br>" +
                               error.localizedDescription() + "</font></center></html>",
                           std::string());
}
