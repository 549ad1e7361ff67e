#pragma once
// A visitor's review as a card appended below a detail page's content: the
// author over a small picture on the left, and a rounded bubble with the
// heading, the text, the time and the rating picture. Each text is as tall
// as it needs; the card grows with them and the page's content with the card.
// The phone and the iPad build the same card at their own widths.

#include "Frameworks/foundation/Value.h"
#include "Frameworks/ui/ScrollView.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

struct ReviewCardWidths {
    float card;
    float bubbleX;
    float bubble;
    float text;
    float pictureX;
    float author;
    float time;

    static ReviewCardWidths phone() { return {310, 53, 250, 244, 4, 50, 150}; }
    static ReviewCardWidths pad() { return {600, 103, 475, 465, 54, 100, 465}; }
};

// The rating picture of a review: its number cut to a whole one; up to 1
// gives "1.0-TripAdviser.gif", 2 to 5 their own, above 5 none.
std::optional<std::string> reviewRatingPictureName(const foundation::Value& rating);

// Appends one card to the page and answers it. The author picture address
// is accepted and not used: the card always shows "snippetBg.png".
std::shared_ptr<ui::View> createCustomCammandsAutherImageUrlCammandHeadingCammandsContentPostingTimeUserRating(
    ui::ScrollView& page, const ReviewCardWidths& widths, const std::string& author,
    const std::optional<std::string>& autherImageUrl, const std::string& heading, const std::string& content,
    const std::string& postingTime, const foundation::Value& userRating);

}  // namespace quorva
