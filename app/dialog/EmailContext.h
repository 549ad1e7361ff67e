#pragma once
// A request to send an e-mail.

#include "app/dialog/Context.h"

namespace quorva {

class EmailContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<EmailContext>("EmailContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
    // -1 when the device cannot send mail.
    static int defaultScore();
};

}  // namespace quorva
