#pragma once
// Fetches one picture from a web address without blocking the screen and
// hands it to its consumer with the tag and table row the consumer gave.
// Not a view: it draws nothing. One loader loads once and reports once; the
// running connection keeps it alive, so the consumer may drop it after load.
//
// The consumer is not owned: one that goes away first cancels the load.
// A load without an address reports a failure (bad address) on the next
// turn of the main run loop, as a transfer that could not start would.
// A reply with a non-2xx status is a failure naming the status; a 2xx body
// that is no picture is a success with no picture.

#include "app/screens/AsyncImageViewProtocol.h"
#include "Frameworks/foundation/URLConnection.h"
#include "Frameworks/foundation/URLConnectionDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class AsyncImageView final : public foundation::URLConnectionDelegate,
                             public std::enable_shared_from_this<AsyncImageView> {
public:
    static std::shared_ptr<AsyncImageView> initWithURL(std::optional<std::string> url, std::string typeOfImage,
                                                       std::optional<ui::IndexPath> indexPathRow);

    AsyncImageViewProtocol* delegate() const { return delegate_; }
    void setDelegate(AsyncImageViewProtocol* delegate) { delegate_ = delegate; }

    // Turns the network activity indicator on and starts the transfer.
    void load();
    // Stops a transfer under way and forgets the consumer, which hears
    // nothing more; the running connection lets go of the loader.
    void cancel();

    const std::optional<std::string>& url() const { return url_; }
    const std::string& typeOfImg() const { return typeOfImg_; }
    const std::optional<ui::IndexPath>& indexPathRow() const { return indexPathRow_; }
    const std::shared_ptr<ui::Image>& image() const { return image_; }

    void connectionDidReceiveResponse(foundation::URLConnection&, const foundation::URLResponse& response) override;
    void connectionDidReceiveData(foundation::URLConnection&, const foundation::Data& data) override;
    void connectionDidFinishLoading(foundation::URLConnection&) override;
    void connectionDidFailWithError(foundation::URLConnection&, const foundation::URLError& error) override;

private:
    AsyncImageView(std::optional<std::string> url, std::string typeOfImage, std::optional<ui::IndexPath> indexPathRow);

    void fail(const foundation::URLError& error);

    std::optional<std::string> url_;
    std::string typeOfImg_;
    std::optional<ui::IndexPath> indexPathRow_;
    AsyncImageViewProtocol* delegate_ = nullptr;
    std::shared_ptr<foundation::URLConnection> connection_;
    foundation::Data mutableData_;
    std::optional<int> statusCode_;
    std::shared_ptr<ui::Image> image_;
};

}  // namespace quorva
