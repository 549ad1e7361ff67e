#pragma once
// Follow-up asking which piece of music to play.

#include "app/dialog/Context.h"

namespace quorva {

class TrackContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<TrackContext>("TrackContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
