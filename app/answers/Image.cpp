#include "app/answers/Image.h"

#include "app/answers/ImageDownloaderDelegate.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/PercentEscape.h"
#include "Frameworks/foundation/URLConnection.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quorva {

namespace {

constexpr const char* chatBotPictureName = "ChatBotImageHighContrast";

// Whether the bytes open like a picture the views can decode.
bool isPictureData(const foundation::Data& data)
{
    static constexpr std::array<std::string_view, 7> signatures = {
        std::string_view("\x89PNG\r\n\x1a\n", 8),
        std::string_view("\xff\xd8\xff", 3),
        std::string_view("GIF87a", 6),
        std::string_view("GIF89a", 6),
        std::string_view("BM", 2),
        std::string_view("II*\0", 4),
        std::string_view("MM\0*", 4),
    };
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    return std::any_of(signatures.begin(), signatures.end(),
                       [bytes](std::string_view signature) { return bytes.starts_with(signature); });
}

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
    imageConnection_ = foundation::URLConnection::create(foundation::URLRequest(url), shared_from_this());
}

void Image::cancelDownload()
{
    if (imageConnection_)
        imageConnection_->cancel();
    imageConnection_.reset();
    activeDownload_.reset();
}

void Image::connectionDidReceiveData(foundation::URLConnection&, const foundation::Data& data)
{
    if (!activeDownload_)
        activeDownload_.emplace();
    activeDownload_->insert(activeDownload_->end(), data.begin(), data.end());
}

void Image::connectionDidFinishLoading(foundation::URLConnection&)
{
    std::optional<foundation::Data> picture;
    if (activeDownload_ && isPictureData(*activeDownload_))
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
    image_ = std::move(picture);
    imageConnection_.reset();
    activeDownload_.reset();
    if (delegate_)
        delegate_->imageIsAvailable(*this);
}

}  // namespace quorva
