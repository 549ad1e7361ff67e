#pragma once
// A request to phone a contact.

#include "app/dialog/Context.h"

namespace quorva {

class CallContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<CallContext>("CallContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
    // -1 when the device cannot place calls: its keywords then win nothing.
    static int defaultScore();
};

}  // namespace quorva
