/*
 * Writes the given people as vCards and points the address book at that file. The earlier path is
 * saved before the change and put back at the end.
 */
#include "tests/app/dialog/TemporaryAddressBook.h"

#include "Frameworks/contacts/AddressBook.h"

#include <fstream>

namespace quorva::test {

TemporaryAddressBook::TemporaryAddressBook(const std::vector<BookEntry>& people)
    : previousPath_(contacts::AddressBook::storePath())
{
    const std::string path = folder_.file("contacts.vcf");
    std::ofstream file(path);
    for (const BookEntry& person : people) {
        // The N field has five parts with the last name first; the other three stay empty.
        file << "BEGIN:VCARD\nVERSION:3.0\nN:" << person.lastName << ';' << person.firstName << ";;;\n";
        for (const std::string& phone : person.phones)
            file << "TEL:" << phone << '\n';
        for (const std::string& email : person.emails)
            file << "EMAIL:" << email << '\n';
        file << "END:VCARD\n";
    }
    contacts::AddressBook::setStorePath(path);
}

TemporaryAddressBook::~TemporaryAddressBook()
{
    contacts::AddressBook::setStorePath(previousPath_);
}

}  // namespace quorva::test
