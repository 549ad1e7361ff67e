#pragma once
// What the call, text and mail requests share: the contacts their words name,
// the one chosen, the recipient question while none is chosen, the text the
// words leave once the contact's name is taken out, and the numbers the
// action is handed.

#include "app/dialog/Context.h"
#include "app/dialog/ContactWrapper.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorva {

class RecepientContext;

class ContactRequestContext : public Context {
public:
    const ContactWrappers& recepientArray() const { return recepientArray_; }
    const std::shared_ptr<ContactWrapper>& recepient() const { return recepient_; }
    const std::vector<std::string>& phonenumberArray() const { return phonenumberArray_; }
    // The message or mail text; unset while there is none.
    const std::optional<std::string>& content() const { return content_; }
    // The contacts the words fit, to pick from, until one is chosen.
    ViewControllerChoice viewControler() const override;

protected:
    ContactRequestContext() = default;

    // Contacts with a phone number (or, for ContactWrapper::kEmailIds, an
    // address) that the words name; a single match is chosen at once.
    void findContacts(const std::string& words, int contactType = ContactWrapper::kPhoneNumbers);
    // Finds the contacts and keeps the words as the content: with one match,
    // what the contact's name leaves of them; with none or several, all of
    // them until the contact is chosen. Only text with more than blanks counts.
    void findContactsAndContent(const std::string& words, int contactType, const char* failureLog);
    // The content is what is left of it once the chosen contact's name (the
    // words that found the contact) is taken out; false, logged under
    // failureLog, when the contact carries no such words.
    bool takeContactNameOutOfContent(const char* failureLog);
    void setContent(std::optional<std::string> content) { content_ = std::move(content); }
    // Takes the matches and the choice of a recipient follow-up; false for
    // any other follow-up.
    bool takeRecepientAnswer(const Context& subContext);
    // Asks whom to verb ("call", "text"): from the matches when there are
    // some, else by name.
    std::shared_ptr<RecepientContext> recepientQuestion(int recepientType, const char* verb);
    // The recipient question with the given message, offering the matches.
    std::shared_ptr<RecepientContext> askRecepient(int recepientType, std::string message);
    // The chosen contact's name; empty without one.
    std::string contactName() const;
    // "<Verb> <name>" once a contact is chosen, empty before.
    std::string displayStringWithVerb(const char* verb) const;

    void setPhonenumberArray(std::vector<std::string> numbers) { phonenumberArray_ = std::move(numbers); }

private:
    ContactWrappers recepientArray_;
    std::shared_ptr<ContactWrapper> recepient_;
    std::vector<std::string> phonenumberArray_;
    std::optional<std::string> content_;
};

}  // namespace quorva
