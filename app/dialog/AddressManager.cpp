#include "app/dialog/AddressManager.h"

#include "Frameworks/contacts/AddressBook.h"

namespace quorva {

ContactWrappers AddressManager::readAddressBook()
{
    ContactWrappers everyone;
    for (const contacts::PersonRef& person : contacts::AddressBook::create()->allPeople())
        everyone.push_back(std::make_shared<ContactWrapper>(person, ContactWrapper::kPhoneNumbersAndEmailIds));
    return everyone;
}

}  // namespace quorva
