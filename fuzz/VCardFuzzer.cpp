// Feeds arbitrary text to the vCard reader (the user's address book). A name
// a person has is never empty: an absent name is no name at all.
#include "Frameworks/contacts/VCardReader.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorva::fuzz;
    const contacts::VCardReadResult result = contacts::VCardReader::read(asText(data, size));
    for (const auto& person : result.people) {
        require(person != nullptr, "every person read is there");
        require(!person->firstName() || !person->firstName()->empty(), "a first name is never empty");
        require(!person->lastName() || !person->lastName()->empty(), "a last name is never empty");
    }
    return 0;
}
