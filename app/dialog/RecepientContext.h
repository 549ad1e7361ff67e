#pragma once
// Follow-up asking which contact is meant.

#include "app/dialog/Context.h"

namespace quorva {

class RecepientContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<RecepientContext>("RecepientContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
