/*
 * Builds three left-aligned labels from a layout given by the subclass and fills them from a movie
 * record. The constructor fixes geometry and style once; showMovie changes only the texts, so a
 * cell can be reused for another movie.
 */
#include "app/screens/MovieCell.h"

#include "app/screens/ResultScreenStyle.h"

namespace quorva {

namespace {

std::shared_ptr<ui::Label> movieLabel(const ui::Rect& frame, const ui::Font& font, const ui::Color& colour)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setUserInteractionEnabled(false);
    label->setFont(font);
    label->setTextColor(colour);
    return label;
}

}  // namespace

// The reuse identifier has to equal the one the table's data source dequeues with, or no cell
// would be found for reuse.
MovieCell::MovieCell(const Layout& layout) : ui::TableViewCell(ui::TableViewCellStyle::Default, "CustomMovieCell")
{
    const ui::Font bold = ui::Font::boldSystemFontOfSize(layout.fontSize);
    name_ = movieLabel({layout.x, layout.nameY, layout.width, 20}, bold, ui::Color::blackColor());
    type_ = movieLabel({layout.x, layout.typeY, layout.width, 20}, bold, resultstyle::distanceColor());
    review_ = movieLabel({layout.x, layout.reviewY, layout.width, layout.reviewHeight},
                         resultstyle::arielFontOfSize(layout.fontSize), resultstyle::reviewGrey());
    addSubview(name_);
    addSubview(review_);
    addSubview(type_);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void MovieCell::showMovie(const foundation::Value& movie)
{
    // Stands in for a value that is not a dictionary. All three texts are set even then, so a
    // reused cell keeps nothing of its previous movie.
    static const foundation::Dictionary none;
    const foundation::Dictionary* fields = movie.dictionary();
    const foundation::Dictionary& record = fields ? *fields : none;
    name_->setText(resultstyle::shownText(record.get("title")));
    type_->setText(resultstyle::shownText(record.get("genre")));
    review_->setText(resultstyle::shownText(record.get("num_reviews")));
}

}  // namespace quorva
