/*
 * Runs a picture transfer and gathers its bytes in data_, which is decoded in one go when the
 * transfer finishes. setUrl leads to load, which hands the connection a relay holding a weak
 * reference; the four connection messages come back through that relay. A non-null connection_
 * marks a transfer under way, so finishing, failing and cancelling each reset it.
 */
#include "app/screens/FBImageView.h"

#include "Frameworks/foundation/URLConnectionDelegate.h"

namespace quorva {

namespace {

// The buffer's first length, before the reply empties it.
constexpr std::size_t kInitialDataLength = 32768;

}  // namespace

// Hands the connection's messages to the view while the view lives; the
// connection holds this relay, never the view itself.
class FBImageView::Relay final : public foundation::URLConnectionDelegate {
public:
    explicit Relay(std::weak_ptr<FBImageView> view) : view_(std::move(view)) {}

    void connectionDidReceiveResponse(foundation::URLConnection& connection,
                                      const foundation::URLResponse& response) override
    {
        // The locked pointer also keeps the view alive until the call returns.
        if (const std::shared_ptr<FBImageView> view = view_.lock())
            view->connectionDidReceiveResponse(connection, response);
    }
    void connectionDidReceiveData(foundation::URLConnection& connection, const foundation::Data& data) override
    {
        if (const std::shared_ptr<FBImageView> view = view_.lock())
            view->connectionDidReceiveData(connection, data);
    }
    void connectionDidFinishLoading(foundation::URLConnection& connection) override
    {
        if (const std::shared_ptr<FBImageView> view = view_.lock())
            view->connectionDidFinishLoading(connection);
    }
    void connectionDidFailWithError(foundation::URLConnection& connection, const foundation::URLError& error) override
    {
        if (const std::shared_ptr<FBImageView> view = view_.lock())
            view->connectionDidFailWithError(connection, error);
    }

private:
    std::weak_ptr<FBImageView> view_;
};

FBImageView::FBImageView(ui::Rect frame) : data_(kInitialDataLength)
{
    setFrame(frame);
}

FBImageView::~FBImageView()
{
    cancelLoad();
}

void FBImageView::setUrl(const std::string& url)
{
    // An unchanged address returns before anything is cancelled or started, so setting it again
    // does not retry a failed load; load() does.
    if (url == url_)
        return;
    url_ = url;
    cancelLoad();
    load();
}

void FBImageView::load()
{
    const foundation::URLRequest request(url_);
    if (!foundation::URLConnection::canHandleRequest(request))
        return;
    cancelLoad();
    // shared_from_this needs a shared_ptr that already owns the view, so load must not run from
    // the constructor or on a view held by value.
    auto self = std::static_pointer_cast<FBImageView>(shared_from_this());
    connection_ = foundation::URLConnection::create(request, std::make_shared<Relay>(self));
}

void FBImageView::cancelLoad()
{
    if (connection_) {
        connection_->cancel();
        connection_.reset();
    }
}

void FBImageView::connectionDidReceiveResponse(foundation::URLConnection&, const foundation::URLResponse&)
{
    // Each reply starts from an empty buffer; this also drops what a failed transfer left behind.
    data_.clear();
}

void FBImageView::connectionDidReceiveData(foundation::URLConnection&, const foundation::Data& data)
{
    data_.insert(data_.end(), data.begin(), data.end());
}

void FBImageView::connectionDidFinishLoading(foundation::URLConnection&)
{
    connection_.reset();
    // Set before decoding, so loaded() turns true even for bytes that are no picture; the earlier
    // image then stays.
    loaded_ = true;
    if (std::shared_ptr<ui::Image> picture = ui::Image::imageWithData(data_)) {
        setImage(std::move(picture));
        sizeToFit();
        if (ui::View* above = superview(); above && above->superview())
            above->superview()->setNeedsLayout();
    }
    data_.clear();
}

void FBImageView::connectionDidFailWithError(foundation::URLConnection&, const foundation::URLError&)
{
    connection_.reset();
}

}  // namespace quorva
