/*
 * Tests name search on a book built in memory, then loading a book from the vCard file at the
 * shared store path. The path is static, so it has to be set before AddressBook::create is called.
 */
#include "Frameworks/contacts/AddressBook.h"

#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace contacts {
namespace {

// Two people share the word Anna, one has accents, and two have only half a name, so that the
// search meets each of these shapes.
std::shared_ptr<AddressBook> sampleBook()
{
    return std::make_shared<AddressBook>(std::vector<PersonRef>{
        std::make_shared<const Person>("Anna", "Berg"),
        std::make_shared<const Person>("Anna Maria", "Lind"),
        std::make_shared<const Person>("Zoë", "Müller"),
        std::make_shared<const Person>("Mom", std::nullopt),
        std::make_shared<const Person>(std::nullopt, "O'Neill"),
    });
}

// Reduces each person to one label, the last name or else the first, so results compare as short
// lists that also fix their order.
std::vector<std::string> lastOrFirstNames(const std::vector<PersonRef>& people)
{
    std::vector<std::string> names;
    for (const PersonRef& person : people)
        names.push_back(person->lastName().value_or(person->firstName().value_or("?")));
    return names;
}

// Each search word must be the start of some name word, in whatever order, ignoring case and
// accents. So "zoe mull" finds Zoë Müller, while "erg" does not find Berg. Two search words may
// match the same name word, which is why "anna anna" still finds Berg. Punctuation alone gives no
// words and finds nobody, not everybody.
TEST(AddressBook, NameSearchWantsEveryWordToBeginANameWord)
{
    const auto book = sampleBook();
    struct Case {
        const char* text;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"anna", {"Berg", "Lind"}},
        {"ANN", {"Berg", "Lind"}},
        {"  anna b ", {"Berg"}},
        {"berg anna", {"Berg"}},
        {"maria", {"Lind"}},
        {"anna anna", {"Berg", "Lind"}},
        {"zoe mull", {"Müller"}},
        {"mom", {"Mom"}},
        {"o'neill", {"O'Neill"}},
        {"anna x", {}},
        {"erg", {}},
        {"call my brother", {}},
        {"", {}},
        {" ,. ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lastOrFirstNames(book->peopleWithName(c.text)), c.found) << '"' << c.text << '"';
}

TEST(AddressBook, ReadsTheFileAtTheStorePath)
{
    quorva::test::TemporaryDirectory folder;
    const std::string path = folder.file("book.vcf");
    std::ofstream(path) << "BEGIN:VCARD\nN:Berg;Anna\nEND:VCARD\nBEGIN:VCARD\nN:Lind;Anna\nEND:VCARD\n";

    AddressBook::setStorePath(path);
    const auto book = AddressBook::create();
    EXPECT_EQ(AddressBook::storePath(), path);
    EXPECT_EQ(book->personCount(), 2u);
    EXPECT_EQ(lastOrFirstNames(book->allPeople()), (std::vector<std::string>{"Berg", "Lind"}));

    // A book that is not there yet is empty, not an error.
    AddressBook::setStorePath(folder.file("missing.vcf"));
    EXPECT_EQ(AddressBook::create()->personCount(), 0u);

    bool answered = false;
    book->requestAccess([&](bool granted) { answered = granted; });
    // Checked straight after the call with no waiting, so the callback must run before
    // requestAccess returns.
    EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace contacts
