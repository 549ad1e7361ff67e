#pragma once
// A question for the encyclopedia.

#include "app/dialog/QueryContext.h"

namespace quorva {

class WikiQueryContext : public QueryContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<WikiQueryContext>("WikiQueryContext", &QueryContext::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
