/*
 * Builds a person and keeps the rule that an absent name is nullopt, by passing both names through
 * presentName().
 */
#include "Frameworks/contacts/Person.h"

namespace contacts {

namespace {

// Only a string of length zero counts as absent; a name of blanks stays, so callers trim first.
std::optional<std::string> presentName(std::optional<std::string> name)
{
    if (name && name->empty())
        return std::nullopt;
    return name;
}

}  // namespace

Person::Person(std::optional<std::string> firstName, std::optional<std::string> lastName, MultiValue phones,
               MultiValue emails)
    : firstName_(presentName(std::move(firstName))),
      lastName_(presentName(std::move(lastName))),
      phones_(std::move(phones)),
      emails_(std::move(emails))
{
}

}  // namespace contacts
