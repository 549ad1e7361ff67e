#pragma once
// What the answer views share: the answer of a row's context, the height of
// an answer text, and the decoded picture of an answer's image.

#include "Frameworks/ui/Image.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class Answer;
class Context;
class Image;

// The answer of the context's question, when the context is a query with an
// answer record; otherwise nullptr.
std::shared_ptr<Answer> answerOfContext(const std::shared_ptr<Context>& context);

// The height of the text in the system font of that size, wrapped by words
// within the width and at most 9999 high; 0 without text.
float wrappedTextHeight(const std::optional<std::string>& text, float fontSize, float width);

// The image's bytes decoded; nullptr when there are none, they do not decode
// or the picture has no area (no layout may divide by its sides).
std::shared_ptr<ui::Image> decodedPicture(const Image& image);

}  // namespace quorva
