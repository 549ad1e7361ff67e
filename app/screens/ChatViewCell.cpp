/*
 * Builds a chat bubble from a text: it measures the text, pads the size by cell type, then lays a
 * read-only text view over a stretched picture. setText does all of this at once from cellType_
 * and parentFrame_, so both must be set before it; changing them later moves nothing. The same
 * call also sets cellHeight_.
 */
#include "app/screens/ChatViewCell.h"

#include "app/dialog/IDeviceCapabilities.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/ui/ImageView.h"
#include "Frameworks/ui/TextView.h"

#include <algorithm>

namespace quorva {

namespace {

constexpr float kBubbleFontSize = 15;
constexpr float kMinimumBubbleHeight = 30;

ui::Size textSize(const std::optional<std::string>& text)
{
    if (!text)
        return {};
    const ui::TextStyle style{ui::Font::systemFontOfSize(kBubbleFontSize), ui::LineBreakMode::WordWrap};
    return ui::measureText(*text, style, {260, 20000});
}

// The bubble picture stretched by its caps; systems before 5 stretch by a
// left and a top cap only.
std::shared_ptr<ui::Image> bubble(const char* name, const ui::EdgeInsets& caps)
{
    const std::shared_ptr<ui::Image> picture = ui::Image::imageNamed(name);
    if (!picture)
        return nullptr;
    // Compared by number, since as plain text "10.0" would sort before "5.0" and take the old
    // path.
    const bool beforeFive = foundation::compare(IDeviceCapabilities::current().systemVersion(), "5.0",
                                                foundation::StringOptions::Numeric) ==
                            foundation::ComparisonResult::Ascending;
    if (beforeFive)
        return picture->stretchableImageWithLeftCapWidthTopCapHeight(24, 17);
    return picture->resizableImageWithCapInsets(caps);
}

}  // namespace

ui::Size ChatViewCell::findSIzeOfContextOutputLabel(const std::optional<std::string>& text) const
{
    const ui::Size size = textSize(text);
    // A text measuring 100 by 18 gives 117 by 28 here and 110 by 28 as user input.
    return {size.width + 17, size.height + 10};
}

ui::Size ChatViewCell::findSIzeOfUserInputLabel(const std::optional<std::string>& text) const
{
    const ui::Size size = textSize(text);
    return {size.width + 10, size.height + 10};
}

void ChatViewCell::setText(std::optional<std::string> text)
{
    text_ = std::move(text);
    const bool reply = cellType_ != kUserInput;
    const ui::Size size = reply ? findSIzeOfContextOutputLabel(text_) : findSIzeOfUserInputLabel(text_);
    // A height of 28 is raised to 30, and so is the 10 that a missing text gives.
    cellHeight_ = std::max(size.height, kMinimumBubbleHeight);
    APP_LOG("%f", double(frame().width()));
    auto bubbleView = std::make_shared<ui::ImageView>();
    bubbleView->setFrame({0, 5, size.width + 15, size.height + 10});
    auto textView = std::make_shared<ui::TextView>(ui::Rect(10, 5, size.width + 10, size.height));
    textView->setBackgroundColor(ui::Color::clearColor());
    textView->setUserInteractionEnabled(true);
    textView->setEditable(false);
    textView->setFont(ui::Font::systemFontOfSize(kBubbleFontSize));
    textView->setText(text_.value_or(""));
    if (reply) {
        bubbleView->setImage(bubble("grey.png", {10, 10, 28, 17}));
        // Puts the bubble's right edge on the parent's: a parent 320 wide and a bubble of 117 give
        // x = 203, with the text 3 further left.
        const float right = parentFrame_.width() - size.width;
        bubbleView->setFrame({right, 5, size.width, size.height + 10});
        textView->setFrame({right - 3, 5, size.width, size.height});
    } else {
        bubbleView->setImage(bubble("graphiteLeft.png", {12, 22, 18, 29}));
    }
    // The bubble goes in first so that the text is drawn over it.
    addSubview(bubbleView);
    addSubview(textView);
}

}  // namespace quorva
