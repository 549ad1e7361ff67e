#pragma once
// Follow-up asking yes or no. It never refuses its answer: whatever comes
// back ends the question, confirmed or not, and the parent acts on it.

#include "app/dialog/Context.h"

namespace quorva {

class ConfirmationContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<ConfirmationContext>("ConfirmationContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    bool execute(const foundation::Value& input) override;
    std::optional<std::string> messageString() const override;

    // Whether a word of the answer occurs in one of the confirming phrases of
    // "ConfirmationCommands.plist" (case and diacritics ignored).
    static bool commandToConfirm(const foundation::Value& input);

    bool confirmed() const { return confirmed_; }
    void setConfirmed(bool confirmed) { confirmed_ = confirmed; }
    int confirmationType() const { return confirmationType_; }
    void setConfirmationType(int type) { confirmationType_ = type; }

private:
    bool confirmed_ = false;
    int confirmationType_ = 0;
};

}  // namespace quorva
