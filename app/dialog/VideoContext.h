#pragma once
// A request to find videos for some words.

#include "app/dialog/Context.h"

namespace quorva {

class VideoContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<VideoContext>("VideoContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
