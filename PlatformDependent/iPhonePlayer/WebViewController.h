#pragma once

#include <memory>
#include <string>

#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/ViewController.h"
#include "Frameworks/ui/WebView.h"

// Shows a page over the key window with a "Close" button under it; a page
// that fails to load is replaced by a short red error page. Closing resumes
// the player, which whoever shows the page pauses first.
class WebViewController final : public ui::ViewController, public ui::WebViewDelegate
{
public:
    WebViewController();
    ~WebViewController() override;

    // Adds the page and the button to the key window, shows the status bar
    // and loads url.
    void Load(const std::string& url);
    // The close button's action: removes both, hides the status bar, resumes the player.
    void Action();

    void webViewDidFailLoadWithError(ui::WebView& webView, const foundation::URLError& error) override;

    const std::shared_ptr<ui::WebView>& GetWebView() const { return m_webView; }
    const std::shared_ptr<ui::Button>& GetCloseButton() const { return m_closeButton; }

private:
    std::shared_ptr<ui::WebView> m_webView;
    std::shared_ptr<ui::Button> m_closeButton;
};
