#pragma once
// A request to set an alarm.

#include "app/dialog/Context.h"

namespace quorva {

class AlarmContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<AlarmContext>("AlarmContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
