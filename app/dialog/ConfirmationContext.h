#pragma once
// Follow-up asking yes or no.

#include "app/dialog/Context.h"

namespace quorva {

class ConfirmationContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<ConfirmationContext>("ConfirmationContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    bool confirmed() const { return confirmed_; }
    void setConfirmed(bool confirmed) { confirmed_ = confirmed; }
    int confirmationType() const { return confirmationType_; }
    void setConfirmationType(int type) { confirmationType_ = type; }

private:
    bool confirmed_ = false;
    int confirmationType_ = 0;
};

}  // namespace quorva
