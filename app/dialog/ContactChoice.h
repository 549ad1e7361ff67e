#pragma once
// The contact a call or text request is for: the matches of the request's
// words, the one chosen, and the recipient question while none is chosen.

#include "app/dialog/ContactWrapper.h"

#include <memory>
#include <string>

namespace quorva {

class Context;
class RecepientContext;

class ContactChoice {
public:
    // Contacts with a phone number that the words name; a single match is
    // chosen at once.
    void findContacts(const std::string& words);
    // Takes the matches and the choice of a recipient follow-up; false for
    // any other follow-up.
    bool takeAnswerFrom(const Context& subContext);
    // Asks whom to verb ("call", "text"): from the matches when there are
    // some, else by name.
    std::shared_ptr<RecepientContext> recepientQuestion(const std::shared_ptr<Context>& parent, int recepientType,
                                                        const char* verb) const;

    const ContactWrappers& recepientArray() const { return recepientArray_; }
    const std::shared_ptr<ContactWrapper>& recepient() const { return recepient_; }
    // The chosen contact's name; empty without one.
    std::string contactName() const;

private:
    ContactWrappers recepientArray_;
    std::shared_ptr<ContactWrapper> recepient_;
};

}  // namespace quorva
