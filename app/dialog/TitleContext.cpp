/*
 * Stores usable text as the title and sets the status before the base class's execute runs.
 */
#include "app/dialog/TitleContext.h"

#include "app/dialog/UsableText.h"

namespace quorva {

bool TitleContext::execute(const foundation::Value& input)
{
    if (std::optional<std::string> text = usableText(input)) {
        setTitle(std::move(text));
        setStatus(1);
    }
    return Context::execute(input);
}

}  // namespace quorva
