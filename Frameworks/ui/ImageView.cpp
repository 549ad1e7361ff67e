#include "Frameworks/ui/ImageView.h"

namespace ui {

ImageView::ImageView(std::shared_ptr<Image> image) : View(image ? Rect{{0, 0}, image->size()} : Rect{}), image_(std::move(image))
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void ImageView::drawRect(cairo_t* cr, Rect)
{
    if (image_)
        image_->drawInRect(cr, bounds());
}

}  // namespace ui
