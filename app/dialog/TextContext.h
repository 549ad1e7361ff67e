#pragma once
// A request to send a text message to a contact.

#include "app/dialog/Context.h"

namespace quorva {

class TextContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<TextContext>("TextContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
    // -1 when the device cannot send text messages.
    static int defaultScore();
};

}  // namespace quorva
