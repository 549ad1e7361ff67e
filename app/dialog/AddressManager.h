#pragma once
// Everybody in the address book, as contacts with both their phone numbers
// and their e-mail addresses.

#include "app/dialog/ContactWrapper.h"

namespace quorva {

class AddressManager {
public:
    // In the address book's order.
    static ContactWrappers readAddressBook();
};

}  // namespace quorva
