#pragma once
// Shows one picture scaled into its bounds.

#include "Frameworks/ui/Image.h"
#include "Frameworks/ui/View.h"

namespace ui {

class ImageView : public View {
public:
    explicit ImageView(std::shared_ptr<Image> image = nullptr);

    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }

    void drawRect(cairo_t* cr, Rect rect) override;
    Size sizeThatFits(Size) const override { return image_ ? image_->size() : Size{}; }

private:
    std::shared_ptr<Image> image_;
};

}  // namespace ui
