#pragma once
// One contact found for a request: the person, the name to show and say, and
// the phone numbers or e-mail addresses the request can use. It travels as
// the picked object when the user chooses a contact on the screen.

#include "Frameworks/contacts/Person.h"
#include "Frameworks/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorva {

class ContactWrapper : public foundation::AnyObject {
public:
    // Which lists a wrapper fills; the recipient follow-up and the actions
    // share these numbers.
    static constexpr int kPhoneNumbersAndEmailIds = 0;
    static constexpr int kPhoneNumbers = 1;
    static constexpr int kEmailIds = 2;

    ContactWrapper(contacts::PersonRef contact, int contactType);
    explicit ContactWrapper(int contactType) : contactType_(contactType) {}

    // Every number, in address-book order; empty when there is none.
    static std::vector<std::string> fetchPhoneNumbersFromContact(const contacts::Person& contact);
    // Every address; nothing when there is none.
    static std::optional<std::vector<std::string>> fetchEmailIdsFromContact(const contacts::Person& contact);

    // Whether the search text that found the contact is as long as its name,
    // both without surrounding white space.
    bool isExactMatch() const;

    const contacts::PersonRef& contact() const { return contact_; }
    const std::optional<std::string>& contactName() const { return contactName_; }
    const std::vector<std::string>& phoneNumbers() const { return phoneNumbers_; }
    const std::optional<std::vector<std::string>>& emailIds() const { return emailIds_; }
    const std::optional<std::string>& keyword() const { return keyword_; }
    void setKeyword(std::optional<std::string> keyword) { keyword_ = std::move(keyword); }
    int contactType() const { return contactType_; }

private:
    contacts::PersonRef contact_;
    std::optional<std::string> contactName_;
    std::vector<std::string> phoneNumbers_;
    std::optional<std::vector<std::string>> emailIds_;
    std::optional<std::string> keyword_;
    int contactType_ = kPhoneNumbersAndEmailIds;
};

using ContactWrappers = std::vector<std::shared_ptr<ContactWrapper>>;

}  // namespace quorva
