#pragma once
// A request to search the web for some words.

#include "app/dialog/Context.h"

namespace quorva {

class GoogleSearchContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<GoogleSearchContext>("GoogleSearchContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
