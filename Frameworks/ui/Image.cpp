/*
 * Loads pictures and draws them whole or in nine slices. imageNamed finds the bytes and hands them
 * to imageWithData, which decodes them; either gives null and a log line on failure. The two
 * stretching methods leave their image unchanged and return a new one built from the bitmap alone,
 * so earlier caps are not carried over. drawInRect then cuts the picture by whichever caps are
 * set.
 */
#include "Frameworks/ui/Image.h"

#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/ui/ImageDecoders.h"

#include <cairo.h>

#include <algorithm>

namespace ui {

namespace {

// One slice of the picture drawn into one part of the target.
void drawSlice(cairo_t* cr, cairo_surface_t* source, Rect from, Rect to)
{
    // Empty slices are normal, as when a cap is 0 or the target is too small to leave a middle.
    // Skipping them also keeps the scale below from dividing by zero.
    if (from.width() <= 0 || from.height() <= 0 || to.width() <= 0 || to.height() <= 0)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, to.minX(), to.minY(), to.width(), to.height());
    cairo_clip(cr);
    cairo_translate(cr, to.minX(), to.minY());
    cairo_scale(cr, to.width() / from.width(), to.height() / from.height());
    // A slice of its own, so scaling never blends in the pixels next to it.
    cairo_surface_t* slice = cairo_surface_create_for_rectangle(source, from.minX(), from.minY(), from.width(), from.height());
    cairo_set_source_surface(cr, slice, 0, 0);
    // Repeats the edge pixels, so smoothing at the border does not fade into transparency. It
    // applies to the current source, so it must follow the call that sets it.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(slice);
}

}  // namespace

std::shared_ptr<Image> Image::imageNamed(const std::string& name)
{
    const foundation::Bundle& bundle = foundation::Bundle::main();
    std::optional<foundation::Data> data = bundle.dataForResource(name, "");
    // The name is tried as given first, so one that already has its extension is found without
    // adding another.
    if (!data)
        data = bundle.dataForResource(name, "png");
    if (!data) {
        APP_LOG("No picture named %s in the bundle", name.c_str());
        return nullptr;
    }
    return imageWithData(*data);
}

std::shared_ptr<Image> Image::imageWithData(const foundation::Data& data)
{
    DecodeResult decoded = decodeImage(data.data(), data.size());
    if (!decoded.bitmap) {
        APP_LOG("Picture not shown: %s", decoded.error.c_str());
        return nullptr;
    }
    return std::make_shared<Image>(std::move(*decoded.bitmap));
}

std::shared_ptr<Image> Image::stretchableImageWithLeftCapWidthTopCapHeight(int leftCap, int topCap) const
{
    auto stretched = std::make_shared<Image>(bitmap_);
    stretched->leftCap_ = std::clamp(leftCap, 0, bitmap_.width);
    stretched->topCap_ = std::clamp(topCap, 0, bitmap_.height);
    return stretched;
}

std::shared_ptr<Image> Image::resizableImageWithCapInsets(const EdgeInsets& insets) const
{
    auto resizable = std::make_shared<Image>(bitmap_);
    const float width = float(bitmap_.width), height = float(bitmap_.height);
    EdgeInsets kept{std::clamp(insets.top, 0.0f, height), std::clamp(insets.left, 0.0f, width), 0, 0};
    // Top and left are settled first and the opposite sides get what is left: in a height of 20,
    // insets of 15 and 10 are kept as 15 and 5. The slices therefore never overlap in the picture.
    kept.bottom = std::clamp(insets.bottom, 0.0f, height - kept.top);
    kept.right = std::clamp(insets.right, 0.0f, width - kept.left);
    resizable->capInsets_ = kept;
    return resizable;
}

void Image::drawInRect(cairo_t* cr, Rect rect) const
{
    if (bitmap_.width <= 0 || bitmap_.height <= 0)
        return;
    // The surface uses the bitmap's pixels in place, without a copy, so it must not outlive them.
    // The cast only satisfies cairo's signature, as the surface is just read here.
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap_.pixels.data())), CAIRO_FORMAT_ARGB32,
        bitmap_.width, bitmap_.height, bitmap_.width * 4);
    const float w = float(bitmap_.width), h = float(bitmap_.height);
    if (leftCap_ == 0 && topCap_ == 0 && !capInsets_) {
        drawSlice(cr, source, {0, 0, w, h}, rect);
    } else {
        // Without insets, the platform's rule: the right cap is the width
        // less the left cap and the one stretched column; likewise for the
        // bottom.
        const float left = capInsets_ ? capInsets_->left : float(leftCap_);
        const float top = capInsets_ ? capInsets_->top : float(topCap_);
        // With a width of 21 and a left cap of 10, the right cap is 21 - 10 - 1 = 10. A left cap
        // of 0 gives a right cap of 0, so the whole width stretches.
        const float right = capInsets_ ? capInsets_->right : leftCap_ ? std::max(0.0f, w - left - 1) : 0;
        const float bottom = capInsets_ ? capInsets_->bottom : topCap_ ? std::max(0.0f, h - top - 1) : 0;
        const float fromX[] = {0, left, w - right, w}, fromY[] = {0, top, h - bottom, h};
        // The outer slices keep their size and the middle takes the rest: caps of 10 in a target
        // 100 wide from 0 give edges at 0, 10, 90 and 100.
        const float toX[] = {rect.minX(), rect.minX() + left, rect.maxX() - right, rect.maxX()};
        const float toY[] = {rect.minY(), rect.minY() + top, rect.maxY() - bottom, rect.maxY()};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                drawSlice(cr, source,
                          {fromX[column], fromY[row], fromX[column + 1] - fromX[column], fromY[row + 1] - fromY[row]},
                          {toX[column], toY[row], toX[column + 1] - toX[column], toY[row + 1] - toY[row]});
    }
    cairo_surface_destroy(source);
}

}  // namespace ui
