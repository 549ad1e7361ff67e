#pragma once
// Follow-up asking for a subject line.

#include "app/dialog/Context.h"

namespace quorva {

class TitleContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<TitleContext>("TitleContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
