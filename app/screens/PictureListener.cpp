/*
 * Holds the pictures listened to by weak reference, so listening does not keep them alive, and the
 * destructor passes over those already gone.
 */
#include "app/screens/PictureListener.h"

#include "app/answers/Image.h"

namespace quorva {

PictureListener::~PictureListener()
{
    for (const std::weak_ptr<Image>& weak : heard_) {
        const std::shared_ptr<Image> image = weak.lock();
        if (image && image->delegate() == this)
            image->setDelegate(nullptr);
    }
}

void PictureListener::listenTo(const std::shared_ptr<Image>& image)
{
    image->setDelegate(this);
    heard_.push_back(image);
}

}  // namespace quorva
