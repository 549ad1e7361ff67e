#pragma once
// Follow-up asking for a time, answered by words or by a date picked on
// the screen.

#include "app/dialog/DateAnswerContext.h"

namespace quorva {

class TimeContext : public DateAnswerContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<TimeContext>("TimeContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    // A time picker until a time is known.
    ViewControllerChoice viewControler() const override
    {
        return date() ? Context::viewControler() : ViewControllerChoice{"TimeContextViewController", "TimeContextViewController"};
    }

    // Text of the form "HH:mm".
    static std::optional<foundation::Date> dataFromString(const std::string& text);
};

}  // namespace quorva
