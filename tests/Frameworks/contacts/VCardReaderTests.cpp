/*
 * Feeds vCard text to the reader and checks the people and the problem messages it returns. The
 * cards are written inline, with both CRLF and plain LF line ends. A bad line adds a problem but
 * does not stop the reading, so both lists can be filled by one call.
 */
#include "Frameworks/contacts/VCardReader.h"

#include <gtest/gtest.h>

namespace contacts {
namespace {

std::optional<std::string> none() { return std::nullopt; }

TEST(VCardReader, ReadsNamesPhonesAndMailInFileOrder)
{
    // In an N line the last name comes before the first. The second number is written as a tel:
    // URI, whose scheme is removed, and the quoted parameter holds a comma that must not disturb
    // the value after the colon.
    const VCardReadResult result = VCardReader::read(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna;;;\r\nTEL;TYPE=CELL:+46 70 1\r\nTEL:tel:+46-8-2\r\n"
        "EMAIL;TYPE=\"work,pref\":anna@example.org\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nN:Lind;Anna\r\nEND:VCARD\r\n");
    ASSERT_EQ(result.people.size(), 2u);
    EXPECT_TRUE(result.problems.empty());
    const Person& anna = *result.people[0];
    EXPECT_EQ(anna.firstName(), "Anna");
    EXPECT_EQ(anna.lastName(), "Berg");
    EXPECT_EQ(anna.phones().allValues(), (std::vector<std::string>{"+46 70 1", "+46-8-2"}));
    EXPECT_EQ(anna.emails().allValues(), (std::vector<std::string>{"anna@example.org"}));
    EXPECT_EQ(result.people[1]->lastName(), "Lind");
    EXPECT_EQ(result.people[1]->phones().count(), 0u);
}

// A line starting with a space or tab continues the one before, so "Ber" and "g;An" and "na" join
// to "Berg;Anna". A backslash keeps a separator as text, while a bare comma splits given names,
// which are joined with a space. Empty parts become absent names, and FN is used as the first name
// when N is blank. A card with no name still yields a person.
TEST(VCardReader, NameFieldsAsTheyAreWritten)
{
    struct Case {
        const char* what;
        const char* lines;
        std::optional<std::string> first;
        std::optional<std::string> last;
    };
    const Case cases[] = {
        {"folded line", "N:Ber\r\n g;An\r\n\tna\r\n", "Anna", "Berg"},
        {"group and lower case", "item1.n:Berg;Anna\r\n", "Anna", "Berg"},
        {"escaped separators", "N:Berg\\;Lind;Anna\\, Maria\r\n", "Anna, Maria", "Berg;Lind"},
        {"several given names", "N:Berg;Anna,Maria\r\n", "Anna Maria", "Berg"},
        {"first name only", "N:;Mom;;;\r\n", "Mom", none()},
        {"formatted name stands in", "FN:Acme Taxi\r\nN:;;;;\r\n", "Acme Taxi", none()},
        {"no name at all", "TEL:1\r\n", none(), none()},
    };
    for (const Case& c : cases) {
        const VCardReadResult result =
            VCardReader::read(std::string("BEGIN:VCARD\r\n") + c.lines + "END:VCARD\r\n");
        ASSERT_EQ(result.people.size(), 1u) << c.what;
        EXPECT_EQ(result.people[0]->firstName(), c.first) << c.what;
        EXPECT_EQ(result.people[0]->lastName(), c.last) << c.what;
    }
}

TEST(VCardReader, BadLinesAreReportedWithTheirNumberAndSkipped)
{
    const VCardReadResult result = VCardReader::read(
        "stray\n"
        "BEGIN:VCARD\n"
        "N:Berg;Anna\n"
        "no colon here\n"
        "AGENT:\n"
        "BEGIN:VCARD\n"
        "N:Inner;Agent\n"
        "END:VCARD\n"
        "TEL:1\n"
        "END:VCARD\n"
        "BEGIN:VCARD\n"
        "N:Lost;Card\n");
    ASSERT_EQ(result.people.size(), 1u);
    EXPECT_EQ(result.people[0]->lastName(), "Berg");
    EXPECT_EQ(result.people[0]->phones().allValues(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(result.problems, (std::vector<std::string>{"line 1: no ':' in the line", "line 4: no ':' in the line",
                                                         "line 11: card not ended, left out"}));
}

}  // namespace
}  // namespace contacts
