/*
 * Gives answer views null-tolerant helpers for finding an answer, measuring its text and decoding
 * its picture, so missing data comes back as nullptr or 0.
 */
#include "app/screens/AnswerViewSupport.h"

#include "app/answers/Answer.h"
#include "app/answers/Image.h"
#include "app/dialog/QueryContext.h"
#include "Frameworks/ui/TextLayout.h"

namespace quorva {

namespace {

// Texts are measured within this height, so any answer fits.
constexpr float kAnswerMeasureHeight = 9999;

}  // namespace

std::shared_ptr<Answer> answerOfContext(const std::shared_ptr<Context>& context)
{
    // The cast yields nullptr both for a null context and for one of another type, so a single
    // test covers both.
    const auto query = std::dynamic_pointer_cast<QueryContext>(context);
    if (!query || !query->question())
        return nullptr;
    return std::dynamic_pointer_cast<Answer>(query->question()->answer());
}

float wrappedTextHeight(const std::optional<std::string>& text, float fontSize, float width)
{
    // Only absent text takes this shortcut; an empty string is still measured.
    if (!text)
        return 0;
    const ui::TextStyle style{ui::Font::systemFontOfSize(fontSize), ui::LineBreakMode::WordWrap};
    return ui::measureText(*text, style, {width, kAnswerMeasureHeight}).height;
}

std::shared_ptr<ui::Image> decodedPicture(const Image& image)
{
    if (!image.image())
        return nullptr;
    std::shared_ptr<ui::Image> picture = ui::Image::imageWithData(*image.image());
    // Either side being zero is enough to reject the picture, since callers may divide by width or
    // height.
    if (!picture || picture->size().width <= 0 || picture->size().height <= 0)
        return nullptr;
    return picture;
}

}  // namespace quorva
