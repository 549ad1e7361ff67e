#pragma once
// A decoded picture, optionally stretchable: with caps, the corners keep
// their size and the middle stretches, so one small picture serves buttons
// and bubbles of any size. Pictures that cannot be decoded give no image and
// a log line.

#include "Frameworks/foundation/Value.h"
#include "Frameworks/ui/Bitmap.h"
#include "Frameworks/ui/Geometry.h"

#include <memory>
#include <optional>
#include <string>

typedef struct _cairo cairo_t;

namespace ui {

class Image {
public:
    explicit Image(Bitmap bitmap) : bitmap_(std::move(bitmap)) {}

    // "<name>" or "<name>.png" of the main bundle; nullptr when missing or
    // undecodable.
    static std::shared_ptr<Image> imageNamed(const std::string& name);
    static std::shared_ptr<Image> imageWithData(const foundation::Data& data);

    Size size() const { return {float(bitmap_.width), float(bitmap_.height)}; }
    const Bitmap& bitmap() const { return bitmap_; }
    int leftCapWidth() const { return leftCap_; }
    int topCapHeight() const { return topCap_; }
    std::shared_ptr<Image> stretchableImageWithLeftCapWidthTopCapHeight(int leftCap, int topCap) const;
    // Corners of these sizes keep their size; the middle stretches.
    std::shared_ptr<Image> resizableImageWithCapInsets(const EdgeInsets& insets) const;
    const std::optional<EdgeInsets>& capInsets() const { return capInsets_; }

    void drawInRect(cairo_t* cr, Rect rect) const;

private:
    Bitmap bitmap_;
    int leftCap_ = 0;
    int topCap_ = 0;
    std::optional<EdgeInsets> capInsets_;
};

}  // namespace ui
