#pragma once
// A question for the knowledge engine (knowledge and chat questions).

#include "app/dialog/QueryContext.h"

namespace quorva {

class WolframContext : public QueryContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<WolframContext>("WolframContext", &QueryContext::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
