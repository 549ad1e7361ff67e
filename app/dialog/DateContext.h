#pragma once
// Follow-up asking for a date and time, answered by words or by a date picked on
// the screen.

#include "app/dialog/DateAnswerContext.h"

namespace quorva {

class DateContext : public DateAnswerContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<DateContext>("DateContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    // A date picker until a date is known.
    ViewControllerChoice viewControler() const override
    {
        return date() ? Context::viewControler() : ViewControllerChoice{"DateContextViewController", "DateContextViewController"};
    }

    // Text of the form "yyyy-MM-dd hh:mm:ss".
    static std::optional<foundation::Date> dataFromString(const std::string& text);
};

}  // namespace quorva
