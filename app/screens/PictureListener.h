#pragma once
// The listening side of an answer view: it becomes the delegate of the
// pictures it waits for and, when it goes, clears the delegate of each one
// still pointing at it, so that a download ending later reaches nobody.

#include "app/answers/ImageDownloaderDelegate.h"

#include <memory>
#include <vector>

namespace quorva {

class Image;

class PictureListener : public ImageDownloaderDelegate {
public:
    PictureListener() = default;
    ~PictureListener() override;
    PictureListener(const PictureListener&) = delete;
    PictureListener& operator=(const PictureListener&) = delete;

protected:
    void listenTo(const std::shared_ptr<Image>& image);

private:
    std::vector<std::weak_ptr<Image>> heard_;
};

}  // namespace quorva
