/*
 * Stores usable text as the answer and marks the step resolved with status 1. This must happen
 * before Context::execute, which passes the step to its parent, where status 0 can lead to
 * refusal.
 */
#include "app/dialog/ContentContext.h"

#include "app/dialog/UsableText.h"

namespace quorva {

bool ContentContext::execute(const foundation::Value& input)
{
    if (std::optional<std::string> text = usableText(input)) {
        setContent(std::move(text));
        setStatus(1);
    }
    return Context::execute(input);
}

}  // namespace quorva
