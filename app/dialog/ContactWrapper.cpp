/*
 * Copies what a request needs from an address-book person when the wrapper is built: the name and,
 * depending on contactType, the phone numbers, the e-mail addresses or both. The getters then read
 * these copies, so the lists do not follow later changes to the person. The keyword is not known
 * at construction and is set afterwards by the search.
 */
#include "app/dialog/ContactWrapper.h"

#include "app/dialog/Constants.h"
#include "app/dialog/IAddressBookPerson.h"
#include "Frameworks/foundation/StringUtils.h"

namespace quorva {

namespace {

// Adapts a person to the interface that Constants::contactName takes. It holds only a reference,
// so it must not outlive the person; here it is a temporary that ends with the call.
class AddressBookPerson final : public IAddressBookPerson {
public:
    explicit AddressBookPerson(const contacts::Person& person) : person_(person) {}
    std::optional<std::string> firstName() const override { return person_.firstName(); }
    std::optional<std::string> lastName() const override { return person_.lastName(); }

private:
    const contacts::Person& person_;
};

std::size_t trimmedLength(const std::optional<std::string>& text)
{
    return text ? foundation::utf16Length(foundation::trimming(*text, foundation::CharacterSet::WhitespaceAndNewlines))
                : 0;
}

}  // namespace

ContactWrapper::ContactWrapper(contacts::PersonRef contact, int contactType)
    : contact_(std::move(contact)), contactType_(contactType)
{
    // A wrapper without a person is allowed: its name stays unset and its lists stay empty.
    if (!contact_)
        return;
    contactName_ = Constants::contactName(AddressBookPerson(*contact_));
    if (contactType_ == kPhoneNumbersAndEmailIds || contactType_ == kPhoneNumbers)
        phoneNumbers_ = fetchPhoneNumbersFromContact(*contact_);
    if (contactType_ == kPhoneNumbersAndEmailIds || contactType_ == kEmailIds)
        emailIds_ = fetchEmailIdsFromContact(*contact_);
}

std::vector<std::string> ContactWrapper::fetchPhoneNumbersFromContact(const contacts::Person& contact)
{
    return contact.phones().allValues();
}

std::optional<std::vector<std::string>> ContactWrapper::fetchEmailIdsFromContact(const contacts::Person& contact)
{
    if (contact.emails().count() == 0)
        return std::nullopt;
    return contact.emails().allValues();
}

bool ContactWrapper::isExactMatch() const
{
    // Only lengths are compared, in UTF-16 units. The keyword "Anna " counts 4 and the name "Anna
    // Bell" 9, so that is no exact match. An unset text counts as 0.
    return trimmedLength(keyword_) == trimmedLength(contactName_);
}

}  // namespace quorva
