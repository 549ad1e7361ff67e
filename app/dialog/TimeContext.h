#pragma once
// Follow-up asking for a time.

#include "app/dialog/Context.h"

namespace quorva {

class TimeContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<TimeContext>("TimeContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
