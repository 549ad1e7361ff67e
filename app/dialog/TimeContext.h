#pragma once
// Follow-up asking for a time, answered by words or by a date picked on
// the screen.

#include "app/dialog/Context.h"
#include "Frameworks/foundation/Date.h"

namespace quorva {

class TimeContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<TimeContext>("TimeContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    bool execute(const foundation::Value& input) override;

    // A sign and three digits as the whole text.
    static bool validateInputWithString(const std::string& text);
    // Text of the form "HH:mm".
    static std::optional<foundation::Date> dataFromString(const std::string& text);

    const std::optional<foundation::Date>& date() const { return date_; }
    void setDate(std::optional<foundation::Date> date) { date_ = date; }

private:
    std::optional<foundation::Date> date_;
};

}  // namespace quorva
