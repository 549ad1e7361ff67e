/*
 * Builds a table row from a content view holding one or two labels, places them by style and
 * paints the selection highlight. The constructor fixes the style and with it which labels exist;
 * layoutSubviews relies on that when it uses the detail label for the three other styles.
 * Selection is only a flag that drawRect turns into a filled rectangle.
 */
#include "Frameworks/ui/TableViewCell.h"

#include <cairo.h>

namespace ui {

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View({0, 0, 320, 44}),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(Rect(0, 0, 320, 44))),
      textLabel_(std::make_shared<Label>())
{
    setBackgroundColor(Color::whiteColor());
    contentView_->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    addSubview(contentView_);
    textLabel_->setFont(Font::boldSystemFontOfSize(style == TableViewCellStyle::Value2 ? 12 : 18));
    contentView_->addSubview(textLabel_);
    if (style != TableViewCellStyle::Default) {
        detailTextLabel_ = std::make_shared<Label>();
        detailTextLabel_->setFont(style == TableViewCellStyle::Value2 ? Font::boldSystemFontOfSize(15)
                                                                      : Font::systemFontOfSize(17));
        contentView_->addSubview(detailTextLabel_);
    }
    if (style == TableViewCellStyle::Value2) {
        textLabel_->setTextAlignment(TextAlignment::Right);
        textLabel_->setTextColor(Color::rgba(0.32f, 0.4f, 0.57f));
    }
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    // The old view leaves the tree before the pointer to it is overwritten; passing null just
    // removes it.
    if (backgroundView_)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        // Index 0 puts it before contentView_ in the subview order, so the row's content stays on
        // top.
        insertSubviewAtIndex(backgroundView_, 0);
    }
}

void TableViewCell::setSelectedAnimated(bool selected, bool)
{
    selected_ = selected;
}

void TableViewCell::layoutSubviews()
{
    const Rect b = bounds();
    if (backgroundView_)
        backgroundView_->setFrame(b);
    const float width = b.width(), height = b.height();
    switch (style_) {
    case TableViewCellStyle::Default:
        textLabel_->setFrame({10, 0, width - 20, height});
        break;
    case TableViewCellStyle::Value2:
        // At width 320 the label spans 10 to 77 and the detail 83 to 310, which leaves 10 points
        // at the right.
        textLabel_->setFrame({10, 0, 67, height});
        detailTextLabel_->setFrame({83, 0, width - 93, height});
        break;
    case TableViewCellStyle::Value1:
        // At width 320 the halves are 10 to 160 and 160 to 310.
        textLabel_->setFrame({10, 0, width / 2 - 10, height});
        detailTextLabel_->setFrame({width / 2, 0, width / 2 - 10, height});
        detailTextLabel_->setTextAlignment(TextAlignment::Right);
        break;
    case TableViewCellStyle::Subtitle:
        textLabel_->setFrame({10, 2, width - 20, height / 2});
        detailTextLabel_->setFrame({10, height / 2, width - 20, height / 2 - 2});
        break;
    }
}

void TableViewCell::drawRect(cairo_t* cr, Rect)
{
    if (!selected_ || selectionStyle_ == TableViewCellSelectionStyle::None)
        return;
    const Rect b = bounds();
    // Any style other than None and Gray is painted blue.
    if (selectionStyle_ == TableViewCellSelectionStyle::Gray)
        cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
    else
        cairo_set_source_rgb(cr, 0.02, 0.45, 0.91);
    cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
    cairo_fill(cr);
}

}  // namespace ui
