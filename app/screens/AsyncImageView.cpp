/*
 * Collects a picture's bytes from a connection and reports the outcome to the delegate. load
 * starts the transfer, the response and data callbacks store the status and bytes, and finishing
 * either decodes them or goes through fail, as a broken connection does. The network indicator
 * goes on in load and off again on success, on failure or when a running connection is cancelled.
 */
#include "app/screens/AsyncImageView.h"

#include "Frameworks/foundation/PictureData.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/ui/Application.h"

namespace quorva {

namespace {

void setNetworkActivity(bool on)
{
    ui::Application::shared().setNetworkActivityIndicatorVisible(on);
}

bool isSuccessStatus(int status)
{
    return status >= 200 && status < 300;
}

}  // namespace

AsyncImageView::AsyncImageView(std::optional<std::string> url, std::string typeOfImage,
                               std::optional<ui::IndexPath> indexPathRow)
    : url_(std::move(url)), typeOfImg_(std::move(typeOfImage)), indexPathRow_(indexPathRow)
{
}

std::shared_ptr<AsyncImageView> AsyncImageView::initWithURL(std::optional<std::string> url, std::string typeOfImage,
                                                            std::optional<ui::IndexPath> indexPathRow)
{
    // The constructor is private, out of reach of make_shared; shared ownership from the start is
    // what lets load call shared_from_this.
    return std::shared_ptr<AsyncImageView>(new AsyncImageView(std::move(url), std::move(typeOfImage), indexPathRow));
}

void AsyncImageView::load()
{
    setNetworkActivity(true);
    mutableData_.clear();
    if (!url_) {
        std::shared_ptr<AsyncImageView> self = shared_from_this();
        // The captured pointer keeps the loader alive until the posted call runs, and load returns
        // before the delegate hears of the failure.
        foundation::RunLoop::postToMain([self] { self->fail(foundation::URLError(foundation::URLError::BadURL, "")); });
        return;
    }
    connection_ = foundation::URLConnection::create(foundation::URLRequest(*url_), shared_from_this());
}

void AsyncImageView::cancel()
{
    // Cleared before the connection check, so a posted bad address failure also goes unheard; that
    // failure still turns the indicator off itself.
    delegate_ = nullptr;
    if (!connection_)
        return;
    connection_->cancel();
    connection_.reset();
    setNetworkActivity(false);
}

void AsyncImageView::connectionDidReceiveResponse(foundation::URLConnection&, const foundation::URLResponse& response)
{
    statusCode_ = response.statusCode();
}

void AsyncImageView::connectionDidReceiveData(foundation::URLConnection&, const foundation::Data& data)
{
    // Data may arrive in several pieces, so each is appended and nothing is decoded until the end.
    mutableData_.insert(mutableData_.end(), data.begin(), data.end());
}

void AsyncImageView::connectionDidFinishLoading(foundation::URLConnection&)
{
    // Dropped before reporting, so a delegate that calls cancel from its callback finds no
    // connection to stop.
    connection_.reset();
    // A reply that carried no status is not treated as a failure; its bytes go on to the picture
    // check.
    if (statusCode_ && !isSuccessStatus(*statusCode_)) {
        fail(foundation::URLError(foundation::URLError::BadServerResponse,
                                  "The server answered with status " + std::to_string(*statusCode_),
                                  url_.value_or("")));
        return;
    }
    setNetworkActivity(false);
    image_ = foundation::isPictureData(mutableData_) ? ui::Image::imageWithData(mutableData_) : nullptr;
    if (delegate_)
        delegate_->imageLoaderDidLoadImage(*this, image_, typeOfImg_, indexPathRow_);
}

void AsyncImageView::connectionDidFailWithError(foundation::URLConnection&, const foundation::URLError& error)
{
    connection_.reset();
    fail(error);
}

void AsyncImageView::fail(const foundation::URLError& error)
{
    // Switched off before the delegate is told, so a new load started in the callback keeps its
    // indicator on.
    setNetworkActivity(false);
    if (delegate_)
        delegate_->imageLoaderDidReceiveError(*this, error, typeOfImg_, indexPathRow_);
}

}  // namespace quorva
