#pragma once
// A request to play music from the device's library.

#include "app/dialog/Context.h"

namespace quorva {

class MusicContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<MusicContext>("MusicContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
};

}  // namespace quorva
