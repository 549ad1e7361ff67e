#pragma once
// One picture of an answer: its address, the picture once it is here, a kind
// code that tells the views how to show it, and the knowledge-engine section
// it belongs to. It downloads itself on request and then tells its delegate,
// whether the download brought a picture or not.
//
// The picture is kept as its encoded bytes (PNG, JPEG, GIF, BMP or TIFF);
// the views decode it. Bytes of any other kind (an error page) are no picture.
// Images are owned through std::shared_ptr: a download keeps its image alive
// until it ends.

#include "Frameworks/foundation/URLConnectionDelegate.h"
#include "Frameworks/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace foundation {
class URLConnection;
}

namespace quorva {

class ImageDownloaderDelegate;

class Image : public foundation::URLConnectionDelegate, public std::enable_shared_from_this<Image> {
public:
    static constexpr int webPictureKind = 3;
    static constexpr int chatBotPictureKind = 4;
    static constexpr int knowledgeSectionKind = 5;

    // A picture from a web search or service.
    Image();
    ~Image() override = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // A picture of a knowledge-engine section.
    static std::shared_ptr<Image> wolframInfoImage();
    // The chat picture of the app bundle, present without a download.
    static std::shared_ptr<Image> zandrelBotImage();

    const std::optional<std::string>& imageURL() const { return imageURL_; }
    void setImageURL(std::optional<std::string> url) { imageURL_ = std::move(url); }
    const std::optional<foundation::Data>& image() const { return image_; }
    void setImage(std::optional<foundation::Data> picture) { image_ = std::move(picture); }
    // The kind code (3, 4 or 5 above).
    int resolution() const { return resolution_; }
    void setResolution(int kind) { resolution_ = kind; }
    // Not retained.
    ImageDownloaderDelegate* delegate() const { return delegate_; }
    void setDelegate(ImageDownloaderDelegate* delegate) { delegate_ = delegate; }
    const std::optional<std::string>& wolframPodTitle() const { return wolframPodTitle_; }
    void setWolframPodTitle(std::optional<std::string> title) { wolframPodTitle_ = std::move(title); }
    const std::optional<foundation::Data>& activeDownload() const { return activeDownload_; }
    const std::shared_ptr<foundation::URLConnection>& imageConnection() const { return imageConnection_; }

    // The address made fit for a request.
    virtual std::string escapedURLString() const;
    // This image when its picture is here; otherwise nullptr, and the
    // download starts: the delegate hears of it once it ends.
    std::shared_ptr<Image> fetchImage();
    void fetchImageFromURL(const std::string& url);
    void cancelDownload();

    void connectionDidReceiveData(foundation::URLConnection& connection, const foundation::Data& data) override;
    void connectionDidFinishLoading(foundation::URLConnection& connection) override;
    void connectionDidFailWithError(foundation::URLConnection& connection, const foundation::URLError& error) override;

private:
    void finishDownload(std::optional<foundation::Data> picture);

    std::optional<std::string> imageURL_;
    std::optional<foundation::Data> image_;
    int resolution_ = webPictureKind;
    ImageDownloaderDelegate* delegate_ = nullptr;
    std::optional<foundation::Data> activeDownload_;
    std::shared_ptr<foundation::URLConnection> imageConnection_;
    std::optional<std::string> wolframPodTitle_;
};

}  // namespace quorva
