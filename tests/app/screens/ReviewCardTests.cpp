/*
 * Checks the picture chosen for a rating and the layout of the review cards appended to a scroll
 * view. Each card is placed at the bottom of the page's current content and then extends that
 * content, so the order of the append calls fixes the positions. The card's parts are reached by
 * subview index: 0 is the bubble and 2 the author.
 */
#include "app/screens/ReviewCard.h"

#include "tests/app/screens/ScreensTestSupport.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

class ReviewCardTest : public ScreensTest {
protected:
    std::shared_ptr<ui::View> append(const std::string& author, const std::string& content,
                                     const ReviewCardWidths& widths = ReviewCardWidths::phone())
    {
        return createCustomCammandsAutherImageUrlCammandHeadingCammandsContentPostingTimeUserRating(
            page, widths, author, std::nullopt, "Lovely", content, "2012-05-01", foundation::Value(4.5));
    }
    ui::ScrollView page{ui::Rect(0, 0, 320, 400)};
};

TEST_F(ReviewCardTest, RatingsPickTheirPicture)
{
    // A fraction is cut to the whole star below, 4.5 giving 4.0; zero and a null value both fall
    // to the lowest picture; a number given as text counts; 6 is above the scale and has no
    // picture.
    const std::pair<foundation::Value, std::optional<std::string>> cases[] = {
        {foundation::Value(4.5), "4.0-TripAdviser.gif"}, {foundation::Value(0), "1.0-TripAdviser.gif"},
        {foundation::Value(), "1.0-TripAdviser.gif"},    {foundation::Value("3"), "3.0-TripAdviser.gif"},
        {foundation::Value(6), std::nullopt},
    };
    for (const auto& [rating, name] : cases)
        EXPECT_EQ(reviewRatingPictureName(rating), name);
}

TEST_F(ReviewCardTest, CardsStackBelowThePageAndGrowWithTheirText)
{
    // Content 300 tall puts the first card at 300, although the visible page is 400 tall: the
    // content's end counts, not the view's.
    page.setContentSize({320, 300});
    const std::shared_ptr<ui::View> shortCard = append("Ann", "Nice.");
    EXPECT_EQ(shortCard->frame().minY(), 300);
    const float shortHeight = shortCard->frame().height();
    EXPECT_EQ(page.contentSize(), (ui::Size{320, 300 + shortHeight}));

    std::string longText;
    // Sixty times 19 characters, 1140 in all, is enough to wrap over many lines.
    for (int i = 0; i < 60; ++i)
        longText += "a long review line ";
    const std::shared_ptr<ui::View> longCard = append("Bob", longText);
    EXPECT_EQ(longCard->frame().minY(), 300 + shortHeight);
    EXPECT_GT(longCard->frame().height(), shortHeight + 100) << "no upper limit";
    const ui::View& bubble = *longCard->subviews()[0];
    // The card is its bubble plus 6 points, as long as the text beside the bubble is not taller.
    EXPECT_EQ(longCard->frame().height(), bubble.frame().height() + 6);
    EXPECT_EQ(bubble.layer().cornerRadius, 5);
}

TEST_F(ReviewCardTest, ALongAuthorCanMakeTheCardTallerThanItsBubble)
{
    const std::shared_ptr<ui::View> card = append("Bartholomew Maximilian Fitzgerald-Worthington", "");
    const ui::View& bubble = *card->subviews()[0];
    const ui::View& author = *card->subviews()[2];
    EXPECT_GT(card->frame().height(), bubble.frame().height() + 6);
    // With an empty review the wrapped author name is the taller part, and the card ends 3 points
    // below it.
    EXPECT_EQ(card->frame().height(), author.frame().minY() + author.frame().height() + 3);
}

TEST_F(ReviewCardTest, TheIPadCardIsWiderOnTheSamePage)
{
    const std::shared_ptr<ui::View> card = append("Ann", "Nice.", ReviewCardWidths::pad());
    EXPECT_EQ(card->frame().width(), 600);
    EXPECT_EQ(card->subviews()[0]->frame().width(), 475);
    // A card 600 wide does not widen the content, which stays at the page's 320.
    EXPECT_EQ(page.contentSize().width, 320);
}

}  // namespace
}  // namespace quorva::test
