#pragma once
// An address book made for one test: people written to a vCard file in a
// private folder, which is the address book until the test ends.

#include "tests/support/TemporaryDirectory.h"

#include <string>
#include <vector>

namespace quorva::test {

struct BookEntry {
    std::string firstName;
    std::string lastName;
    std::vector<std::string> phones = {};
    std::vector<std::string> emails = {};
};

class TemporaryAddressBook {
public:
    explicit TemporaryAddressBook(const std::vector<BookEntry>& people);
    ~TemporaryAddressBook();
    TemporaryAddressBook(const TemporaryAddressBook&) = delete;
    TemporaryAddressBook& operator=(const TemporaryAddressBook&) = delete;

private:
    TemporaryDirectory folder_;
    std::string previousPath_;
};

}  // namespace quorva::test
