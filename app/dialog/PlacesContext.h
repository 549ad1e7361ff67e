#pragma once
// A search for places near the device.

#include "app/dialog/QueryContext.h"

namespace quorva {

class PlacesContext : public QueryContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<PlacesContext>("PlacesContext", &QueryContext::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
