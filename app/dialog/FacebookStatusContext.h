#pragma once
// A request to post a status on the social network.

#include "app/dialog/Context.h"

namespace quorva {

class FacebookStatusContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<FacebookStatusContext>("FacebookStatusContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
