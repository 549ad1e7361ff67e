/*
 * Checks the helpers for text, dates, names and system versions, largely as tables of input and
 * expected result. Some results depend on surroundings, which a test sets up first: the device
 * kind limits which list positions can be named, its version string feeds the version checks, and
 * the TZ variable decides the local weekday and hour. The remaining helpers are called with
 * nothing but their arguments.
 */
#include "app/dialog/Constants.h"

#include "app/dialog/IAddressBookPerson.h"
#include "app/dialog/StringComparison.h"
#include "tests/app/dialog/FakeDevice.h"
#include "tests/app/dialog/TemporaryBundle.h"

#include "Frameworks/foundation/Calendar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace quorva {
namespace {

TEST(ListIndex, PhoneOffersSevenChoicesAndTheLastWordDecides)
{
    test::TemporaryBundle bundle;
    test::FakeDevice().install();
    // Only the last word is read: "number two" gives 2, but "two please" gives nothing because
    // "please" names no position. The shortened "on" still counts as one, while 0 and numbers
    // above 7 are out of range.
    const std::pair<const char*, int> cases[] = {
        {"7", 7},          {"3rd", 3},         {"seven", 7},   {"the first one", 1}, {"number two", 2},
        {"I want SEVEN", 7}, {"on", 1},         {"8", 0},       {"eight", 0},         {"two please", 0},
        {"", 0},           {"0", 0},
    };
    for (const auto& [answer, position] : cases) {
        SCOPED_TRACE(answer);
        const int index = Constants::indexOfListItem(answer);
        // Failure is any value below 1, so a 0 in the table stands for "no position" and not for
        // an exact result.
        if (position >= 1)
            EXPECT_EQ(index, position);
        else
            EXPECT_LT(index, 1);
    }
}

TEST(ListIndex, PadOffersFifteenChoices)
{
    test::TemporaryBundle bundle;
    test::FakeDevice pad;
    pad.pad = true;
    pad.install();
    // 12 is beyond the phone's seven choices, so finding it shows that the pad's range applies;
    // "sixteen" is the first word past that range.
    for (const char* answer : {"12", "twelve", "number twelve"})
        EXPECT_EQ(Constants::indexOfListItem(answer), 12) << answer;
    EXPECT_LT(Constants::indexOfListItem("sixteen"), 1);
}

TEST(WordsInSentence, WordsCarryTheirRangeInUtf16Units)
{
    const std::vector<WordWrapper> words = Constants::wordsInSentence("Déjà vu, now!");
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0].word, "Déjà");
    // "Déjà" takes six bytes in UTF-8 but four UTF-16 units. For the same reason "now" starts at
    // 9, where a count in bytes would give 11.
    EXPECT_EQ(words[0].range, (WordRange{0, 4}));
    EXPECT_EQ(words[2].word, "now");
    EXPECT_EQ(words[2].range, (WordRange{9, 3}));
    EXPECT_TRUE(Constants::wordsInSentence(" ,. ").empty());
}

TEST(StringComparison, SubstringAndEqualityIgnoreCase)
{
    EXPECT_TRUE(containsString("Call RECALL now", "recall"));
    // The match may end inside a word: "quit" is found in "quite".
    EXPECT_TRUE(containsString("quite good", "quit"));
    // An empty search text is not found, unlike with std::string::find, which reports a match at
    // position 0.
    EXPECT_FALSE(containsString("hello", ""));
    EXPECT_FALSE(containsString("hello", "help"));
    EXPECT_TRUE(alike("Yes", "yES"));
    EXPECT_FALSE(alike("Yes", "Yes!"));
}

TEST(StringComparison, QuotesAreRemovedOrMadeExactlyOnePair)
{
    EXPECT_EQ(removeQuotes("say \"hi\""), "say hi");
    EXPECT_EQ(removeQuotes(""), "");
    // Quotes already in the text are dropped before the outer pair is added, so quoted text does
    // not gather further quotes.
    EXPECT_EQ(addQuotes("say \"hi\""), "\"say hi\"");
    EXPECT_EQ(addQuotes(""), "\"\"");
}

TEST(TextCleanUp, BlanksAreRemovedJoinedOrStripped)
{
    EXPECT_EQ(Constants::removeWhiteSpaces(" a b  c "), "abc");

    // Runs of blanks shrink to one and leading blanks go, but a single trailing blank stays. The
    // repeated word in "go to go" must survive.
    const std::pair<const char*, const char*> joined[] = {
        {"a  b", "a b"}, {"go to go", "go to go"}, {"  lead", "lead"}, {"end ", "end "}, {"", ""},
    };
    for (const auto& [text, expected] : joined)
        EXPECT_EQ(Constants::removePreceedingSpaceOfString(text), expected) << '"' << text << '"';

    // Unlike the function above, this one trims both ends, including the newline, and returns no
    // value when nothing is left.
    EXPECT_EQ(Constants::stripExtraSpaceFromString("  call   mom \n"), "call mom");
    EXPECT_EQ(Constants::stripExtraSpaceFromString("    "), std::nullopt);
    EXPECT_EQ(Constants::stripExtraSpaceFromString(std::nullopt), std::nullopt);
}

TEST(TextCleanUp, CharacterReferencesAreDecodedInTheirFixedOrder)
{
    EXPECT_EQ(Constants::decodeHTMLString("&#34;&#38;&#39;&#60;&#62;&amp;&apos;&quot;&lt;&gt;"), "\"&'<>&'\"<>");
    // "&amp;" is replaced before "&lt;": the first step turns the text into "&lt;", and a later
    // step in the same call turns that into "<".
    EXPECT_EQ(Constants::decodeHTMLString("&amp;lt;"), "<");
    // Without its semicolon the reference is not recognized and stays as written.
    EXPECT_EQ(Constants::decodeHTMLString("fish &amp chips"), "fish &amp chips");
}

TEST(RegexForFormat, CompilesCaseInsensitiveOrGivesNothing)
{
    const std::optional<foundation::Regex> regex = Constants::regexForFormat("^ *what is *");
    ASSERT_TRUE(regex);
    EXPECT_TRUE(regex->firstMatch("WHAT IS love"));
    // A pattern that does not compile gives an empty optional, so callers must test the result
    // before using it.
    EXPECT_FALSE(Constants::regexForFormat("(unclosed"));
}

// Sets TZ for one test and puts the old value back.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone)
    {
        // The value is copied into a string because the pointer from getenv may no longer be valid
        // after setenv. tzset then makes the C library take up the new zone.
        if (const char* old = std::getenv("TZ"))
            saved_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZoneScope()
    {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was not set at all. The destructor then removes the variable, since an unset
    // TZ and an empty one do not mean the same.
    std::optional<std::string> saved_;
};

TEST(DateDisplay, WeekdayAndTimeAreLocalInAnyZone)
{
    for (const char* zone : {"UTC", "America/New_York", "Asia/Kolkata"}) {
        SCOPED_TRACE(zone);
        TimeZoneScope scope(zone);
        // Created after the zone has been set, so that the components below are read as local time
        // in that zone.
        const foundation::Calendar calendar;
        // 15 January 2024 was a Monday.
        const foundation::Date evening = calendar.dateFromComponents({2024, 1, 15, 19, 5, 0});
        // 23:30 in New York is 04:30 on Tuesday in UTC, and 19:05 is already 00:05 on Tuesday. A
        // weekday worked out in UTC would therefore be wrong in that zone.
        const foundation::Date night = calendar.dateFromComponents({2024, 1, 15, 23, 30, 0});
        // Days count from Sunday as 1, so Monday is 2.
        EXPECT_EQ(Constants::weekDay(evening), 2);
        EXPECT_EQ(Constants::displayDateString(evening), "Monday 7:05 PM");
        EXPECT_EQ(Constants::displayDateString(night), "Monday 11:30 PM");
    }
}

TEST(DateDisplay, WeekdayNumbersOutsideTheWeekReadAsSaturday)
{
    EXPECT_EQ(Constants::convertIntToWeekDay(1), "Sunday");
    EXPECT_EQ(Constants::convertIntToWeekDay(6), "Friday");
    EXPECT_EQ(Constants::convertIntToWeekDay(7), "Saturday");
    EXPECT_EQ(Constants::convertIntToWeekDay(0), "Saturday");
}

// A record whose two names can each be absent, which lets the test build all four combinations.
struct Person final : IAddressBookPerson {
    Person(std::optional<std::string> firstName, std::optional<std::string> lastName)
        : first(std::move(firstName)), last(std::move(lastName)) {}
    std::optional<std::string> first, last;
    std::optional<std::string> firstName() const override { return first; }
    std::optional<std::string> lastName() const override { return last; }
};

TEST(ContactName, JoinsWhatTheRecordHas)
{
    EXPECT_EQ(Constants::contactName(Person("Ada", "Lovelace")), "Ada Lovelace");
    // With one name missing, no stray blank is left beside the other.
    EXPECT_EQ(Constants::contactName(Person("Ada", std::nullopt)), "Ada");
    EXPECT_EQ(Constants::contactName(Person(std::nullopt, "Lovelace")), "Lovelace");
    EXPECT_EQ(Constants::contactName(Person(std::nullopt, std::nullopt)), std::nullopt);
}

TEST(SystemVersion, ComparedAsNumbers)
{
    test::TemporaryBundle bundle;
    struct Case {
        const char* version;
        bool latest;
        bool compatibleWithSix;
    };
    // "10.0" is the row that tells numbers from text, since as text it would sort before "6.0".
    // LatestDevice holds from 6.0 upwards and compatibleVersion(6.0f) up to and including 6.0, so
    // both are true at 6.0 itself.
    const Case cases[] = {
        {"5.1", false, true}, {"6.0", true, true}, {"6.1", true, false}, {"10.0", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        test::FakeDevice device;
        device.version = c.version;
        device.install();
        EXPECT_EQ(Constants::LatestDevice(), c.latest);
        EXPECT_EQ(Constants::compatibleVersion(6.0f), c.compatibleWithSix);
    }
}

}  // namespace
}  // namespace quorva
