/*
 * Draws a button from back to front: the rounded body if its type has one, then the image
 * stretched over the bounds, then the title.
 */
#include "Frameworks/ui/Button.h"

#include "Frameworks/ui/Image.h"
#include "Frameworks/ui/Render.h"

#include <cairo.h>

namespace ui {

std::shared_ptr<Button> Button::buttonWithType(ButtonType type)
{
    return std::make_shared<Button>(type);
}

Button::Button(ButtonType type, Rect frame)
    : Control(frame),
      type_(type),
      titleColor_(type == ButtonType::RoundedRect ? Color::rgba(0.2f, 0.31f, 0.52f) : Color::whiteColor())
{
    // What lies behind shows through around the rounded corners and wherever a custom button draws
    // nothing.
    setOpaque(false);
}

void Button::drawRect(cairo_t* cr, Rect)
{
    const Rect b = bounds();
    if (type_ == ButtonType::RoundedRect) {
        // The half-point inset keeps the 1-point outline inside the bounds: centred on 0.5, it
        // covers 0 to 1.
        addRoundedRect(cr, b.minX() + 0.5f, b.minY() + 0.5f, b.width() - 1, b.height() - 1, 8);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    if (image_)
        image_->drawInRect(cr, b);
    const TextStyle style{font_, LineBreakMode::TailTruncation, TextAlignment::Center, 1};
    const Size textSize = measureText(title_, style, {b.width(), b.height()});
    // The style centres the text across; down the button it is done here, so a 19-point text in 37
    // points starts at 9.
    drawText(cr, title_, style, {b.minX(), b.minY() + (b.height() - textSize.height) / 2, b.width(), textSize.height},
             titleColor_);
}

}  // namespace ui
