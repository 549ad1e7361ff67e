/*
 * Draws the picture into the view's bounds by its content mode, and nothing when there is no
 * picture.
 */
#include "Frameworks/ui/ImageView.h"

#include <algorithm>
#include <cairo.h>

namespace ui {

// The base class is initialised before image_, so the size is read before the pointer is moved
// away.
ImageView::ImageView(std::shared_ptr<Image> image) : View(image ? Rect{{0, 0}, image->size()} : Rect{}), image_(std::move(image))
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void ImageView::drawRect(cairo_t* cr, Rect)
{
    if (!image_)
        return;
    const Rect area = bounds();
    const Size size = image_->size();
    if (contentMode_ == ViewContentMode::ScaleToFill || size.width <= 0 || size.height <= 0) {
        image_->drawInRect(cr, area);
        return;
    }
    // The larger ratio covers both sides: a 100 x 50 picture in a 100 x 100 view scales by 2 to
    // 200 x 100 and starts at x = -50, with the overflow clipped.
    const float scale = contentMode_ == ViewContentMode::Center
                            ? 1.0f
                            : std::max(area.width() / size.width, area.height() / size.height);
    const float width = size.width * scale, height = size.height * scale;
    cairo_save(cr);
    cairo_rectangle(cr, area.minX(), area.minY(), area.width(), area.height());
    cairo_clip(cr);
    image_->drawInRect(cr, {area.minX() + (area.width() - width) / 2, area.minY() + (area.height() - height) / 2, width, height});
    cairo_restore(cr);
}

}  // namespace ui
