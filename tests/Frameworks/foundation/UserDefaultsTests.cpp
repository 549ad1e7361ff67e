/*
 * Checks that settings written through one UserDefaults object can be read back through another
 * opened on the same file. Setters change the values in memory; synchronize, the destructor or a
 * change of the standard path puts them on disk. Other tests cover typed reads, damaged files that
 * are renamed and reported when opened, and writes that fail or are cut short. Files live in
 * temporary folders, and log lines are caught by a capture that has to exist before the message is
 * made.
 */
#include "Frameworks/foundation/UserDefaults.h"

#include "Frameworks/foundation/AtomicFile.h"
#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using foundation::Array;
using foundation::Date;
using foundation::Dictionary;
using foundation::LogCapture;
using foundation::UserDefaults;
using foundation::Value;
using quorva::test::TemporaryDirectory;

// Goes round UserDefaults to plant exact bytes; binary mode keeps line ends unchanged. The stream
// is a temporary, so the file is closed and complete on return.
void writeRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Directory iteration has no fixed order, so the names are sorted before callers compare them by
// index.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class UserDefaultsTest : public ::testing::Test {
protected:
    TemporaryDirectory folder;
    // Built from folder, so it must stay declared after it.
    std::string path = folder.file("quorva/defaults.json");
};

TEST_F(UserDefaultsTest, ValuesSurviveARestart) {
    const Date refreshed = Date::withTimeIntervalSince1970(1700000000);
    {
        // The block ends this object before the file is opened again, so the values read below can
        // only come from disk.
        UserDefaults defaults(path);
        defaults.setBool("CHATENABLED", false);
        defaults.setInteger("MAXHISTORYCOUNT", 6);
        defaults.setDouble("rate", 1.5);
        defaults.setObject("ZandrelBotUNIQUEKEY", "2F1C0D7E");
        defaults.setObject("list", Array{1, "two"});
        defaults.setObject("nested", Dictionary{{"a", 1}, {"b", Array{}}});
        defaults.setObject("LastFailedDateKey", refreshed);
        ASSERT_TRUE(defaults.synchronize());
    }
    UserDefaults reopened(path);
    // Read as an object, because boolForKey also gives false for a missing key and would prove
    // nothing.
    EXPECT_EQ(reopened.objectForKey("CHATENABLED"), std::optional<Value>(false));
    EXPECT_EQ(reopened.integerForKey("MAXHISTORYCOUNT"), 6);
    EXPECT_EQ(reopened.doubleForKey("rate"), 1.5);
    EXPECT_EQ(reopened.stringForKey("ZandrelBotUNIQUEKEY"), "2F1C0D7E");
    EXPECT_EQ(reopened.arrayForKey("list"), (Array{1, "two"}));
    EXPECT_EQ(reopened.dictionaryForKey("nested"), (Dictionary{{"a", 1}, {"b", Array{}}}));
    EXPECT_EQ(reopened.dateForKey("LastFailedDateKey"), refreshed);

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask keeps only the permission bits; 0600 lets the owner alone read and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(UserDefaultsTest, PresentMeansAnyStoredValue) {
    UserDefaults defaults(path);
    EXPECT_EQ(defaults.objectForKey("KeyBoardInputAllowed"), std::nullopt);
    // Typed reads of a missing key fall back to false and 0, while object and string reads return
    // nothing. Only the latter tell absent from stored.
    EXPECT_FALSE(defaults.boolForKey("KeyBoardInputAllowed"));
    EXPECT_EQ(defaults.integerForKey("SPEAKENTIRERESULT"), 0);
    EXPECT_EQ(defaults.stringForKey("exp_date"), std::nullopt);

    defaults.setBool("KeyBoardInputAllowed", false);
    defaults.setObject("exp_date", "");
    // A stored false and a stored empty string both count as present.
    EXPECT_TRUE(defaults.objectForKey("KeyBoardInputAllowed").has_value());
    EXPECT_EQ(defaults.stringForKey("exp_date"), "");

    defaults.removeObjectForKey("KeyBoardInputAllowed");
    // Storing null removes the key, just as removeObjectForKey does.
    defaults.setObject("exp_date", nullptr);
    EXPECT_EQ(defaults.objectForKey("KeyBoardInputAllowed"), std::nullopt);
    EXPECT_EQ(defaults.objectForKey("exp_date"), std::nullopt);
}

// Scalars convert into each other: "3rd" reads as 3, "YES" as true, and 42 as the text "42".
// Containers do not: a list is no string or dictionary, and a number is no array.
TEST_F(UserDefaultsTest, TypedReadsConvertLikeThePlatform) {
    UserDefaults defaults(path);
    defaults.setObject("text", "3rd");
    defaults.setObject("yes", "YES");
    defaults.setInteger("number", 42);
    defaults.setObject("list", Array{});
    EXPECT_EQ(defaults.integerForKey("text"), 3);
    EXPECT_TRUE(defaults.boolForKey("yes"));
    EXPECT_EQ(defaults.stringForKey("number"), "42");
    EXPECT_EQ(defaults.stringForKey("list"), std::nullopt);
    EXPECT_EQ(defaults.arrayForKey("number"), std::nullopt);
    EXPECT_EQ(defaults.dictionaryForKey("list"), std::nullopt);
}

// The first object is a temporary that dies at the end of its statement without synchronize, so
// its destructor has to do the write.
TEST_F(UserDefaultsTest, PendingChangesAreWrittenWhenTheDefaultsGoAway) {
    { UserDefaults(path).setInteger("PreferredPageNumberSettings", 1); }
    EXPECT_EQ(UserDefaults(path).integerForKey("PreferredPageNumberSettings"), 1);
}

TEST_F(UserDefaultsTest, ObjectReferencesAreRefused) {
    struct Thing : foundation::AnyObject {};
    UserDefaults defaults(path);
    LogCapture capture;
    // The object sits inside an array, so the check has to look into containers. The whole array
    // is refused, not just the one element.
    defaults.setObject("row", Array{std::make_shared<Thing>()});
    EXPECT_EQ(defaults.objectForKey("row"), std::nullopt);
    EXPECT_TRUE(capture.contains("cannot be stored"));
}

TEST_F(UserDefaultsTest, CorruptFileIsReportedOnceAndSetAside) {
    struct Case {
        const char* what;
        const char* bytes;
    };
    // "[1, 2]" is well-formed JSON, but the top level has to be an object, so it counts as damage
    // too.
    const Case cases[] = {
        {"truncated mid-write", "{\n  \"CHATENABLED\": tru"},
        {"empty file", ""},
        {"not an object", "[1, 2]"},
        {"binary garbage", "\x89PNG\r\n\x1a\n"},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, so the file counts below start from nothing.
        TemporaryDirectory caseFolder;
        const std::string file = caseFolder.file("defaults.json");
        writeRaw(file, c.bytes);

        // Must come before the defaults are opened, since opening the file is what logs the
        // report.
        LogCapture capture;
        UserDefaults defaults(file);
        EXPECT_EQ(capture.lines().size(), 1u) << c.what;
        EXPECT_EQ(defaults.objectForKey("CHATENABLED"), std::nullopt) << c.what;

        const auto names = namesIn(caseFolder.path());
        // A single name means that the damaged file was renamed, not copied: defaults.json itself
        // is gone.
        ASSERT_EQ(names.size(), 1u) << c.what;
        // Searching backwards from position 0 is a test for the prefix; whatever follows it is
        // left open.
        EXPECT_EQ(names[0].rfind("defaults.json.corrupt-", 0), 0u) << c.what;
        // The set-aside copy must hold the original bytes. Building the string from a C string
        // works because none of the cases contains a zero byte.
        EXPECT_EQ(foundation::readWholeFile(caseFolder.file(names[0])), std::string(c.bytes)) << c.what;

        defaults.setBool("CHATENABLED", true);
        ASSERT_TRUE(defaults.synchronize()) << c.what;
        // The set-aside copy and a new defaults.json. Saving must not log a second line either.
        EXPECT_EQ(namesIn(caseFolder.path()).size(), 2u) << c.what;
        EXPECT_EQ(capture.lines().size(), 1u) << c.what;
    }
}

// Two damaged files are set aside one right after the other, so their names must differ even then.
// They must also sort by age, since names[0] is expected to hold the first one.
TEST_F(UserDefaultsTest, SetAsideNeverReplacesAnEarlierCopy) {
    TemporaryDirectory caseFolder;
    const std::string file = caseFolder.file("defaults.json");
    LogCapture capture;
    writeRaw(file, "first{");
    UserDefaults first(file);
    writeRaw(file, "second{");
    UserDefaults second(file);
    const auto names = namesIn(caseFolder.path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(foundation::readWholeFile(caseFolder.file(names[0])), "first{");
    EXPECT_EQ(foundation::readWholeFile(caseFolder.file(names[1])), "second{");
}

TEST_F(UserDefaultsTest, AWriteCutShortLosesNothingSynchronized) {
    {
        UserDefaults defaults(path);
        defaults.setInteger("SpeechRateSettings_ForNewVersion", 2);
        ASSERT_TRUE(defaults.synchronize());
        // A successful save leaves no temporary file behind.
        EXPECT_EQ(namesIn(folder.file("quorva")), std::vector<std::string>{"defaults.json"});
    }
    // A crash while writing leaves only a partial temporary file beside the
    // real one; the real file still holds the last synchronized state.
    const std::string newer = foundation::jsonWrite(Value(Dictionary{{"SpeechRateSettings_ForNewVersion", 3}}));
    // Half of a newer state is planted beside the real file. Reading 3 instead of 2 would mean
    // that the leftover had been picked up.
    writeRaw(path + ".k3Zq9x", newer.substr(0, newer.size() / 2));

    LogCapture capture;
    UserDefaults reopened(path);
    EXPECT_EQ(reopened.integerForKey("SpeechRateSettings_ForNewVersion"), 2);
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(UserDefaultsTest, AFailedWriteIsReportedAndKeepsTheValues) {
    // A plain file stands where the path needs a folder, so the write fails whatever rights the
    // test runs with.
    writeRaw(folder.file("blocker"), "a file where a folder should be");
    UserDefaults defaults(folder.file("blocker/defaults.json"));
    defaults.setBool("InteractionAutomatic", true);
    LogCapture capture;
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_TRUE(capture.contains("user defaults not saved"));
    // The failed save leaves the value readable in memory.
    EXPECT_TRUE(defaults.boolForKey("InteractionAutomatic"));
}

TEST_F(UserDefaultsTest, StandardDefaultsFollowTheirPath) {
    const std::string previous = UserDefaults::standard().path();
    UserDefaults::setStandardPath(path);
    UserDefaults::standard().setInteger("ChatBotAPISettings", 6);
    // Nothing was synchronized, so switching the path has to write the pending 6 to the old file.
    // The new defaults must start without it.
    UserDefaults::setStandardPath(folder.file("other.json"));
    EXPECT_EQ(UserDefaults::standard().objectForKey("ChatBotAPISettings"), std::nullopt);
    EXPECT_EQ(UserDefaults(path).integerForKey("ChatBotAPISettings"), 6);
    // The standard defaults are shared by the whole process, so the earlier path is put back.
    UserDefaults::setStandardPath(previous);
}

TEST(UserDefaultsPath, LivesInTheUserConfigFolder) {
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv below may invalidate the pointer from getenv. The pointer itself is
    // later used only to tell whether the variable was set.
    const std::string saved = savedXdg ? savedXdg : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";

    setenv("XDG_CONFIG_HOME", "/srv/conf", 1);
    EXPECT_EQ(UserDefaults::defaultPath(), "/srv/conf/quorva/defaults.json");
    setenv("XDG_CONFIG_HOME", "relative/conf", 1);
    // A relative folder is ignored, and the path falls back to .config under the home folder.
    EXPECT_EQ(UserDefaults::defaultPath(), home + "/.config/quorva/defaults.json");

    if (savedXdg) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
