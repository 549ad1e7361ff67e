/*
 * Measures a label's text and draws it at mid-height: 20-high text in 40-high bounds starts 10
 * down.
 */
#include "Frameworks/ui/Label.h"

namespace ui {

Label::Label(Rect frame) : View(frame)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void Label::drawRect(cairo_t* cr, Rect)
{
    const Rect b = bounds();
    const Size textSize = measureText(text_, style_, {b.width(), b.height()});
    const float top = b.minY() + (b.height() - textSize.height) / 2;
    drawText(cr, text_, style_, {b.minX(), top, b.width(), textSize.height}, textColor_);
}

Size Label::sizeThatFits(Size size) const
{
    // Without a positive width the text is measured as if nearly unbounded.
    const float width = size.width > 0 ? size.width : 9999;
    return measureText(text_, style_, {width, 9999});
}

}  // namespace ui
