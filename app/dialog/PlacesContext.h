#pragma once
// A search for places near the device. A place answer shows as a map on an
// iPad and as a list elsewhere; an answer of the fallback provider shows as
// a chat answer.

#include "app/dialog/QueryContext.h"
#include "app/dialog/ViewControllerChoice.h"

namespace quorva {

class PlacesContext : public QueryContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<PlacesContext>("PlacesContext", &QueryContext::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    ViewControllerChoice viewControler() const override;
};

}  // namespace quorva
