/*
 * Exercises the property list parser and writer, first on literal XML and then on each other's
 * output. Parsing tests expect either an exact value tree or an empty result, so a refused
 * document shows up only in the return value. Writing tests feed the writer's text straight back
 * to the parser and compare the outcome with the value they started from, or with that value minus
 * what the format cannot carry.
 */
#include "Frameworks/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace foundation;

namespace {

// The body goes in unescaped, so a test can pass broken markup and know that the surrounding
// document is well formed.
std::string plistOf(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

}  // namespace

TEST(PropertyList, ReadsEveryTypeInFileOrder) {
    auto v = propertyListParse(plistOf(R"(<dict>
        <key>zeta</key><string>a &amp; b</string>
        <key>alpha</key><integer> -42 </integer>
        <key>r</key><real>2.5</real>
        <key>yes</key><true/>
        <key>no</key><false/>
        <key>when</key><date>2012-06-01T08:30:00Z</date>
        <key>bytes</key><data>
            aGVs
            bG8=
        </data>
        <key>empty</key><string/>
        <key>list</key><array><string>x</string><dict/></array>
    </dict>)"));
    // Ends the test if parsing failed, because the next line dereferences the result.
    ASSERT_TRUE(v);
    const Dictionary& d = *v->dictionary();
    // Finding zeta before alpha shows that keys keep document order instead of being sorted.
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"zeta", "alpha", "r", "yes", "no", "when", "bytes", "empty", "list"}));
    EXPECT_EQ(d.get("zeta"), Value("a & b"));
    EXPECT_EQ(d.get("alpha"), Value(-42));
    EXPECT_EQ(d.get("r"), Value(2.5));
    EXPECT_EQ(d.get("yes"), Value(true));
    EXPECT_EQ(d.get("no"), Value(false));
    EXPECT_EQ(d.get("when"), Value(Date::withTimeIntervalSince1970(1338539400)));
    // The base64 text was split over two indented lines, so whitespace inside it has to be
    // skipped.
    EXPECT_EQ(d.get("bytes"), Value(Data{'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(d.get("empty"), Value(""));
    EXPECT_EQ(d.get("list"), Value(Array{"x", Dictionary{}}));
}

TEST(PropertyList, RefusesMalformedDocuments) {
    // 99999999999999999999 exceeds even the unsigned 64-bit limit of about 1.8e19 and must be
    // refused, not clamped. 2012 was a leap year, yet its February ended on the 29th.
    const std::string cases[] = {
        "",
        plistOf("<dict><key>a</key></dict>"),                         // key without value
        plistOf("<dict><string>a</string></dict>"),                   // value without key
        plistOf("<array><key>a</key></array>"),                       // key outside a dict
        plistOf("<integer>12abc</integer>"),
        plistOf("<integer>99999999999999999999</integer>"),
        plistOf("<real>two</real>"),
        plistOf("<date>2012-02-30T00:00:00Z</date>"),
        plistOf("<data>!!!!</data>"),
        plistOf("<true>yes</true>"),
        plistOf("<string><string>x</string></string>"),
        plistOf("<widget/>"),
        plistOf("<string>a</string><string>b</string>"),               // two values at the top
        plistOf("<array>text<string>x</string></array>"),
        plistOf("<array><string>x</string>"),                          // unclosed
    };
    for (const auto& xml : cases) EXPECT_FALSE(propertyListParse(xml)) << xml;
}

TEST(PropertyList, RefusesEntityExpansionAndDeepNesting) {
    // Entity b would grow to only 5 times 10 characters, so the refusal cannot depend on the size
    // of the expanded text.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
        "<plist><string>&b;</string></plist>";
    EXPECT_FALSE(propertyListParse(laughs));
    const std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<plist><string>&x;</string></plist>";
    EXPECT_FALSE(propertyListParse(external));
    // All 5000 arrays are properly closed, which leaves depth as the ground for refusal.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    for (int i = 0; i < 5000; ++i) deep += "</array>";
    EXPECT_FALSE(propertyListParse(plistOf(deep)));
}

TEST(PropertyList, RoundTripsWhatItWrites) {
    // 0.1 has no exact binary form, so the writer must print enough digits for the parser to get
    // an equal number back.
    const Value original = Dictionary{
        {"text", "<tag> & \"quotes\" \xc3\xa9"},
        {"count", -3},
        {"ratio", 0.1},
        {"whole", 2.0},
        {"flag", true},
        {"when", Date::withTimeIntervalSince1970(1700000000)},
        {"bytes", Data{0, 1, 254, 255}},
        {"list", Array{Array{}, Dictionary{}, "x"}},
    };
    const std::string xml = propertyListWrite(original);
    EXPECT_EQ(propertyListParse(xml), original) << xml;
}

TEST(PropertyList, LeavesOutValuesPlistsCannotHold) {
    struct Thing : AnyObject {};
    const Value withGaps = Dictionary{{"a", nullptr}, {"b", 1}, {"c", Array{nullptr, std::make_shared<Thing>(), 2}}};
    // The null entry disappears together with its key, and the array closes up around its two
    // dropped elements, leaving 2 as the first.
    EXPECT_EQ(propertyListParse(propertyListWrite(withGaps)), Value(Dictionary{{"b", 1}, {"c", Array{2}}}));
}

TEST(PropertyList, ReadsAFileAndReportsAMissingOne) {
    const std::string path = ::testing::TempDir() + "/foundation_plist_test.plist";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << propertyListWrite(Array{"one", 2});
    EXPECT_EQ(propertyListReadFile(path), Value(Array{"one", 2}));
    std::remove(path.c_str());
    EXPECT_FALSE(propertyListReadFile(path));
}
