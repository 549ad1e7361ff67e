/*
 * Downloads one picture and keeps its bytes, or supplies one from the app bundle. Pieces gather in
 * activeDownload_; when the connection finishes or fails, finishDownload() settles image_, clears
 * the transfer state and tells the delegate. Starting a download needs a shared_ptr owner, because
 * the connection is handed a shared pointer to the image.
 */
#include "app/answers/Image.h"

#include "app/answers/ImageDownloaderDelegate.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/PercentEscape.h"
#include "Frameworks/foundation/PictureData.h"
#include "Frameworks/foundation/URLConnection.h"

namespace quorva {

namespace {

constexpr const char* chatBotPictureName = "ChatBotImageHighContrast";

}  // namespace

Image::Image() = default;

std::shared_ptr<Image> Image::wolframInfoImage()
{
    auto image = std::make_shared<Image>();
    image->setResolution(knowledgeSectionKind);
    return image;
}

std::shared_ptr<Image> Image::zandrelBotImage()
{
    const foundation::Bundle& bundle = foundation::Bundle::main();
    auto image = std::make_shared<Image>();
    image->setImageURL(bundle.pathForResource(chatBotPictureName, "png"));
    image->setImage(bundle.dataForResource(chatBotPictureName, "png"));
    image->setResolution(chatBotPictureKind);
    return image;
}

std::string Image::escapedURLString() const
{
    return foundation::percentEscapeIllegalURLCharacters(imageURL_.value_or(std::string()));
}

std::shared_ptr<Image> Image::fetchImage()
{
    // lock() gives null when no shared_ptr owns the image; the result is then nullptr even if the
    // picture is present, and no download starts.
    std::shared_ptr<Image> self = weak_from_this().lock();
    if (image_)
        return self;
    // Only an image owned by a shared_ptr can outlive its download's callbacks.
    if (self)
        fetchImageFromURL(escapedURLString());
    return nullptr;
}

void Image::fetchImageFromURL(const std::string& url)
{
    APP_LOG("Image URL : %s", url.c_str());
    // shared_from_this() throws when the image has no shared owner. fetchImage() checks for one
    // first; a direct caller must see to it.
    imageConnection_ = foundation::URLConnection::create(foundation::URLRequest(url), shared_from_this());
}

void Image::cancelDownload()
{
    // Cancelling leaves image_ untouched and does not call the delegate.
    if (imageConnection_)
        imageConnection_->cancel();
    imageConnection_.reset();
    activeDownload_.reset();
}

void Image::connectionDidReceiveData(foundation::URLConnection&, const foundation::Data& data)
{
    // Made with the first piece, so a reply without bytes leaves it empty and counts as no picture
    // when the connection finishes.
    if (!activeDownload_)
        activeDownload_.emplace();
    activeDownload_->insert(activeDownload_->end(), data.begin(), data.end());
}

void Image::connectionDidFinishLoading(foundation::URLConnection&)
{
    std::optional<foundation::Data> picture;
    if (activeDownload_ && foundation::isPictureData(*activeDownload_))
        picture = std::move(activeDownload_);
    finishDownload(std::move(picture));
}

void Image::connectionDidFailWithError(foundation::URLConnection&, const foundation::URLError&)
{
    APP_LOG("Image service failed");
    finishDownload(std::nullopt);
}

void Image::finishDownload(std::optional<foundation::Data> picture)
{
    // A failed download also replaces a picture set earlier, with nothing. The delegate comes last
    // so that it sees the final state and may start another fetch from its callback; resetting the
    // connection after that call would drop the new one.
    image_ = std::move(picture);
    imageConnection_.reset();
    activeDownload_.reset();
    if (delegate_)
        delegate_->imageIsAvailable(*this);
}

}  // namespace quorva
