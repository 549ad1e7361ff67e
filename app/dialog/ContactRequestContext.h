#pragma once
// What a call and a text request share: the contacts their words name, the one
// chosen, the recipient question while none is chosen, and the numbers the
// action is handed.

#include "app/dialog/Context.h"
#include "app/dialog/ContactWrapper.h"

#include <memory>
#include <string>
#include <vector>

namespace quorva {

class RecepientContext;

class ContactRequestContext : public Context {
public:
    const ContactWrappers& recepientArray() const { return recepientArray_; }
    const std::shared_ptr<ContactWrapper>& recepient() const { return recepient_; }
    const std::vector<std::string>& phonenumberArray() const { return phonenumberArray_; }
    // The contacts the words fit, to pick from, until one is chosen.
    ViewControllerChoice viewControler() const override;

protected:
    ContactRequestContext() = default;

    // Contacts with a phone number that the words name; a single match is
    // chosen at once.
    void findContacts(const std::string& words);
    // Takes the matches and the choice of a recipient follow-up; false for
    // any other follow-up.
    bool takeRecepientAnswer(const Context& subContext);
    // Asks whom to verb ("call", "text"): from the matches when there are
    // some, else by name.
    std::shared_ptr<RecepientContext> recepientQuestion(int recepientType, const char* verb);
    // The chosen contact's name; empty without one.
    std::string contactName() const;
    // "<Verb> <name>" once a contact is chosen, empty before.
    std::string displayStringWithVerb(const char* verb) const;

    void setPhonenumberArray(std::vector<std::string> numbers) { phonenumberArray_ = std::move(numbers); }

private:
    ContactWrappers recepientArray_;
    std::shared_ptr<ContactWrapper> recepient_;
    std::vector<std::string> phonenumberArray_;
};

}  // namespace quorva
