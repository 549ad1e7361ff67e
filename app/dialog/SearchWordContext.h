#pragma once
// Follow-up asking which words to search for.

#include "app/dialog/Context.h"

namespace quorva {

class SearchWordContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<SearchWordContext>("SearchWordContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
