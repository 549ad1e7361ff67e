/*
 * Wraps each person the address book returns in a ContactWrapper covering phone numbers and e-mail
 * addresses, building a fresh list on each call.
 */
#include "app/dialog/AddressManager.h"

#include "Frameworks/contacts/AddressBook.h"

namespace quorva {

ContactWrappers AddressManager::readAddressBook()
{
    const std::shared_ptr<contacts::AddressBook> book = contacts::AddressBook::create();
    ContactWrappers everyone;
    for (const contacts::PersonRef& person : book->allPeople())
        everyone.push_back(std::make_shared<ContactWrapper>(person, ContactWrapper::kPhoneNumbersAndEmailIds));
    return everyone;
}

}  // namespace quorva
