#pragma once
// A person record of the address book, as far as the dialog engine names it.

#include <optional>
#include <string>

namespace quorva {

class IAddressBookPerson {
public:
    virtual ~IAddressBookPerson() = default;

    virtual std::optional<std::string> firstName() const = 0;
    virtual std::optional<std::string> lastName() const = 0;
};

}  // namespace quorva
