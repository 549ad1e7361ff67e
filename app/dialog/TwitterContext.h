#pragma once
// A request to post a short message on the micro-blog.

#include "app/dialog/Context.h"

namespace quorva {

class TwitterContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<TwitterContext>("TwitterContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
