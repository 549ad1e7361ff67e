#pragma once
// Follow-up asking for free text, such as a message body.

#include "app/dialog/Context.h"

namespace quorva {

class ContentContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<ContentContext>("ContentContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
