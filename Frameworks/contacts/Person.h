#pragma once
// One person of the address book. An absent name is nullopt, never an empty
// string, so "has a first name" means the same everywhere.

#include "Frameworks/contacts/MultiValue.h"

#include <memory>
#include <optional>
#include <string>

namespace contacts {

class Person {
public:
    Person() = default;
    Person(std::optional<std::string> firstName, std::optional<std::string> lastName, MultiValue phones = {},
           MultiValue emails = {});

    const std::optional<std::string>& firstName() const { return firstName_; }
    const std::optional<std::string>& lastName() const { return lastName_; }
    const MultiValue& phones() const { return phones_; }
    const MultiValue& emails() const { return emails_; }

private:
    std::optional<std::string> firstName_;
    std::optional<std::string> lastName_;
    MultiValue phones_;
    MultiValue emails_;
};

// Records are shared: whoever found a person keeps it alive after the
// address book that read it is gone.
using PersonRef = std::shared_ptr<const Person>;

}  // namespace contacts
