#pragma once
// A stand-in for a browser view: it loads a page through a URL connection and
// draws the page's text, tags removed, on white. What it was asked to load is
// kept for tests to read.

#include "Frameworks/foundation/URLError.h"
#include "Frameworks/foundation/URLRequest.h"
#include "Frameworks/ui/View.h"

#include <memory>
#include <string>

namespace foundation {
class URLConnection;
}

namespace ui {

class WebView;

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webViewDidFailLoadWithError(WebView&, const foundation::URLError&) {}
};

class WebView : public View {
public:
    explicit WebView(Rect frame = {});
    ~WebView() override;

    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
    // Not retained: the delegate outlives the view's loads or clears itself.
    WebViewDelegate* delegate() const { return delegate_; }
    void setDelegate(WebViewDelegate* delegate) { delegate_ = delegate; }

    // Loads the page on the main run loop; the delegate hears the start, then
    // the finish or the failure.
    void loadRequest(const foundation::URLRequest& request);
    void loadHTMLString(std::string html, std::string baseURL);

    // The address of the last request, the last page's text and its base address.
    const std::string& requestedURL() const { return requestedURL_; }
    const std::string& html() const { return html_; }
    const std::string& baseURL() const { return baseURL_; }

    void drawRect(cairo_t* cr, Rect rect) override;

private:
    class Loader;
    friend class Loader;

    bool scalesPageToFit_ = false;
    WebViewDelegate* delegate_ = nullptr;
    std::string requestedURL_;
    std::string html_;
    std::string baseURL_;
    std::shared_ptr<Loader> loader_;
    std::shared_ptr<foundation::URLConnection> connection_;
};

// The text of html with its tags removed.
std::string textOfHTML(const std::string& html);

}  // namespace ui
