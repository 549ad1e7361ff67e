/*
 * Passes an answer on as a copy after an exact, case-sensitive check against "no".
 */
#include "app/dialog/UsableText.h"

namespace quorva {

std::optional<std::string> usableText(const foundation::Value& input)
{
    const std::string* text = input.string();
    if (!text || text->empty() || *text == "no")
        return std::nullopt;
    return *text;
}

}  // namespace quorva
