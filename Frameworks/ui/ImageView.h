#pragma once
// Shows one picture in its bounds by its content mode.

#include "Frameworks/ui/Image.h"
#include "Frameworks/ui/View.h"

namespace ui {

// How the picture fits the view: stretched to the bounds, scaled to cover
// them keeping its proportions (the overflow clipped), or at its own size
// in the middle.
enum class ViewContentMode { ScaleToFill, ScaleAspectFill, Center };

class ImageView : public View {
public:
    explicit ImageView(std::shared_ptr<Image> image = nullptr);

    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }

    ViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(ViewContentMode mode) { contentMode_ = mode; }

    void drawRect(cairo_t* cr, Rect rect) override;
    Size sizeThatFits(Size) const override { return image_ ? image_->size() : Size{}; }

private:
    std::shared_ptr<Image> image_;
    ViewContentMode contentMode_ = ViewContentMode::ScaleToFill;
};

}  // namespace ui
