#pragma once
// Follow-up asking for a language by name.

#include "app/dialog/Context.h"

namespace quorva {

class LanguageContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<LanguageContext>("LanguageContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
