#pragma once
// The device's address book, read from a vCard file. The file's path is a
// setting of the deployment: set it at start-up with setStorePath(); until
// then it is "contacts.vcf" in the user's config folder. Every create() reads
// the file afresh, so a book is a snapshot and nothing is cached between
// searches.
//
// The name search (peopleWithName): the text is split into words, and a
// person matches when every word is the beginning of one of the words of the
// person's first or last name, case and diacritics ignored ("ann b" finds
// Anna Berg, "zoe" finds Zoë). Several words may match the same name word.
// A text without words (empty, or blanks and punctuation only) matches nobody.

#include "Frameworks/contacts/Person.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace contacts {

class AddressBook {
public:
    // The book at storePath(). A missing file is an empty book; lines that
    // cannot be read are logged with their line number and skipped.
    static std::shared_ptr<AddressBook> create();
    static std::shared_ptr<AddressBook> createFromFile(const std::string& path);

    static void setStorePath(std::string path);
    static std::string storePath();

    explicit AddressBook(std::vector<PersonRef> people);

    // The file belongs to the user who runs the program, so access is always
    // granted; the completion runs before this returns.
    void requestAccess(const std::function<void(bool granted)>& completion) const;

    // In the book's order.
    std::vector<PersonRef> peopleWithName(std::string_view text) const;
    const std::vector<PersonRef>& allPeople() const { return people_; }
    std::size_t personCount() const { return people_.size(); }

private:
    std::vector<PersonRef> people_;
};

}  // namespace contacts
