/*
 * Loads a page through a connection whose delegate, a Loader, gathers the bytes and gives them to
 * the view when the load finishes; drawing then paints the text between the tags. Each request
 * gets its own Loader, which points back to the view without owning it. That is why both a new
 * request and the destructor detach the old Loader before they cancel its connection: a late
 * callback then finds no view.
 */
#include "Frameworks/ui/WebView.h"

#include "Frameworks/foundation/URLConnection.h"
#include "Frameworks/ui/TextLayout.h"

#include <cairo.h>

namespace ui {

// Collects the page for its view; a view that has gone hears nothing.
class WebView::Loader final : public foundation::URLConnectionDelegate {
public:
    explicit Loader(WebView* view) : view_(view) {}
    void detach() { view_ = nullptr; }

    void connectionDidReceiveData(foundation::URLConnection&, const foundation::Data& chunk) override {
        page_.append(chunk.begin(), chunk.end());
    }
    void connectionDidFinishLoading(foundation::URLConnection&) override {
        if (!view_) return;
        WebView& view = *view_;
        // Stored before the delegate is told, so that html() and baseURL() already describe the
        // new page inside its callback.
        view.loadHTMLString(std::move(page_), view.requestedURL_);
        if (view.delegate_) view.delegate_->webViewDidFinishLoad(view);
    }
    void connectionDidFailWithError(foundation::URLConnection&, const foundation::URLError& error) override {
        if (view_ && view_->delegate_) view_->delegate_->webViewDidFailLoadWithError(*view_, error);
    }

private:
    WebView* view_;
    std::string page_;
};

WebView::WebView(Rect frame) : View(frame) {}

WebView::~WebView() {
    if (loader_) loader_->detach();
    if (connection_) connection_->cancel();
}

void WebView::loadRequest(const foundation::URLRequest& request) {
    if (loader_) loader_->detach();
    if (connection_) connection_->cancel();
    requestedURL_ = request.url();
    loader_ = std::make_shared<Loader>(this);
    // Told before the connection exists, so the start precedes whatever the new connection
    // reports.
    if (delegate_) delegate_->webViewDidStartLoad(*this);
    connection_ = foundation::URLConnection::create(request, loader_);
}

void WebView::loadHTMLString(std::string html, std::string baseURL) {
    html_ = std::move(html);
    baseURL_ = std::move(baseURL);
}

void WebView::drawRect(cairo_t* cr, Rect) {
    const Rect b = bounds();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
    cairo_fill(cr);
    const TextStyle style{Font::systemFontOfSize(17), LineBreakMode::WordWrap, TextAlignment::Left, 0};
    drawText(cr, textOfHTML(html_), style, b, Color::blackColor());
}

std::string textOfHTML(const std::string& html) {
    std::string text;
    // "a<b>c</b>" gives "ac". A '>' outside a tag is kept, an unclosed '<' drops the rest, and
    // entities stay undecoded.
    bool inTag = false;
    for (const char c : html) {
        if (c == '<') inTag = true;
        else if (c == '>' && inTag) inTag = false;
        else if (!inTag) text += c;
    }
    return text;
}

}  // namespace ui
