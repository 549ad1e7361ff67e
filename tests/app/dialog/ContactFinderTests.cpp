/*
 * Checks how spoken text is matched to the contacts of a temporary address book. The main search
 * tries the whole text, then shorter and shorter beginnings of it, and turns to the sound of the
 * words when those name nobody; the exact search and the sound search are also called on their
 * own. Results are reduced to name and keyword pairs, where a missing keyword marks a match by
 * sound.
 */
#include "app/dialog/ContactFinder.h"

#include "tests/app/dialog/TemporaryAddressBook.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

// Equality covers both members, so the same contact found by text and found by sound does not
// compare equal.
struct Found {
    std::string name;
    std::optional<std::string> keyword;
    bool operator==(const Found&) const = default;
};

// GoogleTest picks this operator up when a comparison fails and prints the pairs in readable form.
std::ostream& operator<<(std::ostream& out, const Found& found)
{
    return out << found.name << " by '" << found.keyword.value_or("(sound)") << "'";
}

std::vector<Found> described(const ContactWrappers& contacts)
{
    std::vector<Found> found;
    for (const auto& contact : contacts)
        found.push_back({contact->contactName().value_or("?"), contact->keyword()});
    return found;
}

class ContactFinderTest : public ::testing::Test {
protected:
    // The entries differ in what they hold: Mark Marc has neither number nor address, Zoë Müller
    // only an address, and Anna Lind both. Text Myers has a first name that is also a command
    // word.
    test::TemporaryAddressBook book{{
        {"Anna", "Berg", {"+1 555 0101"}},
        {"Anna", "Lind", {"+1 555 0102"}, {"anna@example.org"}},
        {"Text", "Myers", {"+1 555 0103"}},
        {"Mark", "Marc"},
        {"Mom", "", {"+1 555 0104"}},
        {"Zoë", "Müller", {}, {"zoe@example.de"}},
        {"Katherine", "Hale", {"+1 555 0105"}},
    }};
};

TEST_F(ContactFinderTest, WholeTextFirstThenEverShorterBeginnings)
{
    const int phones = ContactWrapper::kPhoneNumbers;
    EXPECT_EQ(described(ContactFinder::matchingContactsForStringContactType("anna", phones)),
              (std::vector<Found>{{"Anna Berg", "anna"}, {"Anna Lind", "anna"}}));
    // Cutting from the end drops "please". What remains fits Anna Berg but no longer Anna Lind,
    // and the keyword keeps the blanks of the original text.
    EXPECT_EQ(described(ContactFinder::matchingContactsForStringContactType(" anna b please", phones)),
              (std::vector<Found>{{"Anna Berg", " anna b "}}));
    // The longest beginning that names somebody wins.
    EXPECT_EQ(described(ContactFinder::matchingContactsForStringContactType("text my sister please", phones)),
              (std::vector<Found>{{"Text Myers", "text my "}}));
    // A beginning always includes the first word, so "my" is not tried alone and cannot find
    // Myers.
    EXPECT_TRUE(ContactFinder::matchingContactsForStringContactType("call my brother", phones).empty());
    EXPECT_TRUE(ContactFinder::matchingContactsForStringContactType(" ", phones).empty());
}

TEST_F(ContactFinderTest, TypeKeepsOnlyContactsWithWhatTheActionNeeds)
{
    // Anna Berg matches the name as well but has no address, so she is left out.
    EXPECT_EQ(described(ContactFinder::exactMatchContactType("anna", ContactWrapper::kEmailIds)),
              (std::vector<Found>{{"Anna Lind", "anna"}}));
    // The plain spelling "zoe" does match Zoë, as the next check shows; here she is dropped for
    // want of a phone number.
    EXPECT_TRUE(ContactFinder::exactMatchContactType("zoe", ContactWrapper::kPhoneNumbers).empty());
    EXPECT_EQ(described(ContactFinder::exactMatchContactType("zoe", ContactWrapper::kEmailIds)),
              (std::vector<Found>{{"Zoë Müller", "zoe"}}));
    EXPECT_TRUE(ContactFinder::exactMatchContactType("anna", ContactWrapper::kPhoneNumbersAndEmailIds).empty());
}

TEST_F(ContactFinderTest, SoundOfTheWordsIsTheLastResort)
{
    const int phones = ContactWrapper::kPhoneNumbers;
    // Each beginning of this text starts with "call", which names nobody, so the match rests on
    // "catherine" sounding like Katherine.
    EXPECT_EQ(described(ContactFinder::matchingContactsForStringContactType("call catherine", phones)),
              (std::vector<Found>{{"Katherine Hale", std::nullopt}}));
    // A first name alone is enough; blanks in a row sound like nobody.
    EXPECT_EQ(described(ContactFinder::matchingContactsForStringContactType("call  mum", phones)),
              (std::vector<Found>{{"Mom", std::nullopt}}));
    // Once per word that sounds like the contact, and whatever the type.
    EXPECT_EQ(described(ContactFinder::matchingContactsForStringContactType("marc mark", phones)),
              (std::vector<Found>{{"Mark Marc", std::nullopt}, {"Mark Marc", std::nullopt}}));
    // Without a match the sound search itself returns something that tests as false, whereas the
    // main search returns an empty list.
    EXPECT_FALSE(ContactFinder::metaphoneSearchWithContactType("nobody here", phones));
}

}  // namespace
}  // namespace quorva
