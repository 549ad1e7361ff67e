#pragma once
// A request to translate a text into another language.

#include "app/dialog/Context.h"

namespace quorva {

class TranslatorContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<TranslatorContext>("TranslatorContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
