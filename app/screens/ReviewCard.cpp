/*
 * Builds one review card, adds it to a scrolling page and lengthens the page by the card's height.
 * The pieces start at provisional heights and are then measured and stacked from the top down, so
 * a position is right only once the piece above has its final height. The page's content height
 * doubles as the running position for the next card.
 */
#include "app/screens/ReviewCard.h"

#include "app/screens/ResultScreenStyle.h"
#include "Frameworks/ui/Image.h"
#include "Frameworks/ui/ImageView.h"
#include "Frameworks/ui/TextView.h"

#include <algorithm>
#include <cmath>

namespace quorva {

namespace {

std::shared_ptr<ui::TextView> cardText(const ui::Rect& frame, const std::string& text, const ui::Font& font)
{
    std::shared_ptr<ui::TextView> view = resultstyle::plainTextView(frame, font, ui::Color::blackColor());
    view->setText(text);
    return view;
}

void setHeight(ui::View& view, float height)
{
    ui::Rect frame = view.frame();
    frame.size.height = height;
    view.setFrame(frame);
}

void setY(ui::View& view, float y)
{
    ui::Rect frame = view.frame();
    frame.origin.y = y;
    view.setFrame(frame);
}

float bottomOf(const ui::View& view)
{
    return view.frame().minY() + view.frame().height();
}

}  // namespace

std::optional<std::string> reviewRatingPictureName(const foundation::Value& rating)
{
    // The cut comes before the range check, so 5.9 still gives the picture for 5 while 6 gives
    // none. Zero, negative numbers and fractions such as 0.4 are raised to 1.
    const double whole = std::trunc(rating.doubleValue());
    if (whole > 5)
        return std::nullopt;
    return std::to_string(std::max(1, static_cast<int>(whole))) + ".0-TripAdviser.gif";
}

std::shared_ptr<ui::View> createCustomCammandsAutherImageUrlCammandHeadingCammandsContentPostingTimeUserRating(
    ui::ScrollView& page, const ReviewCardWidths& widths, const std::string& author, const std::optional<std::string>&,
    const std::string& heading, const std::string& content, const std::string& postingTime,
    const foundation::Value& userRating)
{
    auto card = std::make_shared<ui::View>(ui::Rect(0, 0, widths.card, 60));
    card->setBackgroundColor(ui::Color::clearColor());
    auto bubble = std::make_shared<ui::View>(ui::Rect(widths.bubbleX, 3, widths.bubble, 50));
    bubble->setBackgroundColor(ui::Color{0.929f, 0.953f, 0.996f, 1});
    bubble->layer().borderWidth = 1;
    bubble->layer().borderColor = ui::Color{0.773f, 0.851f, 0.910f, 1};
    bubble->layer().cornerRadius = 5;
    auto picture = std::make_shared<ui::ImageView>(ui::Image::imageNamed("snippetBg.png"));
    picture->setFrame({widths.pictureX, 3, 50, 39});
    const std::shared_ptr<ui::TextView> authorText = cardText({3, 3, widths.author, 15}, author, ui::Font::systemFontOfSize(12));
    const std::shared_ptr<ui::TextView> headingText =
        cardText({3, 3, widths.text, 20}, heading, ui::Font::boldSystemFontOfSize(11));
    const std::shared_ptr<ui::TextView> reviewText = cardText({3, 26, widths.text, 20}, content, ui::Font::systemFontOfSize(12));
    const std::shared_ptr<ui::TextView> timeText =
        cardText({3, 49, widths.time, 20}, postingTime, ui::Font::boldSystemFontOfSize(10));
    const std::optional<std::string> ratingName = reviewRatingPictureName(userRating);
    // Without a name the image view is made with no image, but it is still placed in the bubble
    // like the others.
    auto rating = std::make_shared<ui::ImageView>(ratingName ? ui::Image::imageNamed(*ratingName) : nullptr);
    rating->setFrame({153, 51, 90, 15});
    rating->setContentMode(ui::ViewContentMode::ScaleAspectFill);

    card->addSubview(bubble);
    card->addSubview(picture);
    card->addSubview(authorText);
    for (const std::shared_ptr<ui::View>& element :
         std::initializer_list<std::shared_ptr<ui::View>>{headingText, reviewText, timeText, rating})
        bubble->addSubview(element);
    page.addSubview(card);

    setHeight(*authorText, authorText->contentHeight());
    setHeight(*headingText, headingText->contentHeight());
    // With a heading 20 high the text starts at 3 + 20 + 3 = 26. If the text is 40 high it ends at
    // 66, which puts the time at 69 and the rating at 73.
    setY(*reviewText, bottomOf(*headingText) + 3);
    setHeight(*reviewText, reviewText->contentHeight());
    setY(*timeText, bottomOf(*reviewText) + 3);
    setHeight(*timeText, timeText->contentHeight());
    setY(*rating, bottomOf(*reviewText) + 7);
    setHeight(*bubble, bottomOf(*timeText) + 3);
    // The 6 is the bubble's offset of 3 from the card's top and the same again below it. A long
    // author name can reach lower than the bubble and then sets the height.
    setHeight(*card, std::max(bubble->frame().height() + 6, bottomOf(*authorText) + 3));
    // The old content height is both the new card's top and the base of the new total, so it is
    // read before it changes. With 200 of content and a card of 98, the card sits at 200 and the
    // page becomes 298 high.
    const float contentHeight = page.contentSize().height;
    setY(*card, contentHeight);
    page.setContentSize({320, contentHeight + card->frame().height()});
    return card;
}

}  // namespace quorva
