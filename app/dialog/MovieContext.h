#pragma once
// A search for movie showtimes nearby.

#include "app/dialog/QueryContext.h"

namespace quorva {

class MovieContext : public QueryContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<MovieContext>("MovieContext", &QueryContext::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
