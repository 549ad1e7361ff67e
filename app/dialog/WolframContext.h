#pragma once
// A question for the knowledge engine (knowledge and chat questions).

#include "app/dialog/QueryContext.h"
#include "app/dialog/ViewControllerChoice.h"

namespace quorva {

class WolframContext : public QueryContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<WolframContext>("WolframContext", &QueryContext::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    // The answer's view follows the service that answered: the knowledge
    // engine's sections, an encyclopedia article, or a chat bubble for
    // everything else (the direct-answer service included).
    ViewControllerChoice viewControler() const override;
};

}  // namespace quorva
