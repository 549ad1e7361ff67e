/*
 * Scales a picture down to a maximum width, puts it in an image view below the title band and
 * sizes itself around both.
 */
#include "app/screens/WolframDisplayObjectView.h"

#include "Frameworks/ui/ImageView.h"

namespace quorva {

WolframDisplayObjectView::WolframDisplayObjectView(int index) : index_(index) {}

foundation::ComparisonResult WolframDisplayObjectView::compare(const WolframDisplayObjectView& other) const
{
    return index_ < other.index_ ? foundation::ComparisonResult::Descending : foundation::ComparisonResult::Same;
}

void WolframDisplayObjectView::customRemove()
{
    if (image_)
        removeFromSuperview();
}

ui::Size WolframDisplayObjectView::resizeMaintainingAspectRatio(ui::Size size, float maximumWidth)
{
    // Narrower pictures are not enlarged, and a height of zero returns before the division.
    if (size.width <= maximumWidth || size.height <= 0)
        return size;
    // A 600 x 300 picture with a maximum of 280 has a ratio of 2 and becomes 280 x 140.
    return {maximumWidth, maximumWidth / (size.width / size.height)};
}

void WolframDisplayObjectView::refreshWithImage(std::shared_ptr<ui::Image> image, const std::string&,
                                                float maximumWidth)
{
    image_ = std::move(image);
    const ui::Size size = image_ ? resizeMaintainingAspectRatio(image_->size(), maximumWidth) : ui::Size{};
    auto imageView = std::make_shared<ui::ImageView>(image_);
    imageView->setFrame({{0, kTitleBand}, size});
    addSubview(imageView);
    // Takes the whole maximum width even for a narrower picture. A picture 140 high gives 161; no
    // picture leaves just the band's 21.
    setFrame({0, 0, maximumWidth, size.height + kTitleBand});
}

}  // namespace quorva
