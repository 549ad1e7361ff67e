#pragma once
// A question for the encyclopedia.

#include "app/dialog/QueryContext.h"
#include "app/dialog/ViewControllerChoice.h"

namespace quorva {

class WikiQueryContext : public QueryContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<WikiQueryContext>("WikiQueryContext", &QueryContext::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    // Every answer of an encyclopedia question shows as an article, whichever
    // service gave it.
    ViewControllerChoice viewControler() const override
    {
        return {"WikiResultViewController", "WikiResultViewController"};
    }
};

}  // namespace quorva
