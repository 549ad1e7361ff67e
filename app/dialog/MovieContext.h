#pragma once
// A search for movie showtimes nearby; the movie list suits the device,
// whatever answered.

#include "app/dialog/QueryContext.h"
#include "app/dialog/ViewControllerChoice.h"

namespace quorva {

class MovieContext : public QueryContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<MovieContext>("MovieContext", &QueryContext::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    ViewControllerChoice viewControler() const override;
};

}  // namespace quorva
