#pragma once
// Follow-up asking whom to call, text or mail. It searches the address book
// with the answer and, when several contacts fit, lets the user pick one by
// its position in the list.

#include "app/dialog/ContactWrapper.h"
#include "app/dialog/Context.h"

namespace quorva {

class RecepientContext : public Context {
public:
    static constexpr int kText = 0;
    static constexpr int kEmail = 1;
    static constexpr int kCall = 2;

    static const ContextClass& contextClass() { return ContextClass::of<RecepientContext>("RecepientContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    explicit RecepientContext(int recepientType = kText) : recepientType_(recepientType) {}

    bool execute(const foundation::Value& input) override;
    // The list message with candidates, else the question for a name; it is
    // also stored as message.
    std::optional<std::string> messageString() const override;
    bool hasChanceToResolve() const override { return !recepientArray_.empty(); }
    // The contacts to pick from while there are some and none is chosen.
    ViewControllerChoice viewControler() const override;

    // Searches the address book; a single contact found is chosen at once.
    void fillDataFields(const std::string& text);
    std::string actionString() const;
    std::string actionStringForNoMatch() const;

    const ContactWrappers& recepientArray() const { return recepientArray_; }
    void setRecepientArray(ContactWrappers candidates);
    const std::shared_ptr<ContactWrapper>& recepient() const { return recepient_; }
    void setRecepient(std::shared_ptr<ContactWrapper> recepient) { recepient_ = std::move(recepient); }
    int recepientType() const { return recepientType_; }

private:
    std::string composedMessage() const;

    ContactWrappers recepientArray_;
    std::shared_ptr<ContactWrapper> recepient_;
    int recepientType_;
};

}  // namespace quorva
