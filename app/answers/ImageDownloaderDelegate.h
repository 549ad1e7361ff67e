#pragma once
// Told when an image's download has ended, whether it brought a picture or
// not: the image's picture is empty after a failure.

namespace quorva {

class Image;

class ImageDownloaderDelegate {
public:
    virtual ~ImageDownloaderDelegate() = default;

    virtual void imageIsAvailable(Image& image) { (void)image; }
};

}  // namespace quorva
