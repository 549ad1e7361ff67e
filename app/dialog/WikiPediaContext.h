#pragma once
// A request to open the encyclopedia article for some words.

#include "app/dialog/Context.h"

namespace quorva {

class WikiPediaContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<WikiPediaContext>("WikiPediaContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
