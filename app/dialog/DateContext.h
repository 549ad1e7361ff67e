#pragma once
// Follow-up asking for a date and time.

#include "app/dialog/Context.h"

namespace quorva {

class DateContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<DateContext>("DateContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
