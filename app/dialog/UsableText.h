#pragma once
// What the free-text follow-ups accept as an answer: any text that is not
// empty and not exactly "no". "No" with a capital is usable: the screen's
// own replies are capitalised, a spoken refusal is not.

#include "Frameworks/foundation/Value.h"

#include <optional>
#include <string>

namespace quorva {

// The text when the input is usable text; nothing for unusable text and for
// input that is not text at all.
std::optional<std::string> usableText(const foundation::Value& input);

}  // namespace quorva
