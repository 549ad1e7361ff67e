#pragma once
// A request to set a reminder.

#include "app/dialog/Context.h"

namespace quorva {

class ReminderContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<ReminderContext>("ReminderContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
