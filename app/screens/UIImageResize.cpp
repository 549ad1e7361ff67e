/*
 * Scales a picture by rendering an image view of the wanted size; a side under 1, such as 0.5,
 * gives null.
 */
#include "app/screens/UIImageResize.h"

#include "Frameworks/ui/ImageView.h"
#include "Frameworks/ui/Render.h"

namespace quorva {

std::shared_ptr<ui::Image> resize(const ui::Image& image, ui::Size size)
{
    if (size.width < 1 || size.height < 1)
        return nullptr;
    ui::ImageView canvas(std::make_shared<ui::Image>(image));
    canvas.setFrame({{0, 0}, size});
    return std::make_shared<ui::Image>(ui::renderToBitmap(canvas));
}

}  // namespace quorva
