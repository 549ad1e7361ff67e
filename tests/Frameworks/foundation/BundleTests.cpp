/*
 * Builds small resource folders on disk and checks how a bundle finds, refuses, reads and caches
 * what is in them. Most tests share the fixture's folder, which holds good files next to
 * deliberately broken ones. LogCapture is used to tell a logged refusal or damaged file from a
 * resource that is simply absent. The main bundle test changes the process environment and the
 * shared bundle path, and puts both back.
 */
#include "Frameworks/foundation/Bundle.h"

#include "Frameworks/foundation/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using foundation::Array;
using foundation::Bundle;
using foundation::Data;
using foundation::Dictionary;
using foundation::LogCapture;
using foundation::Value;
using quorva::test::TemporaryDirectory;

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

class BundleTest : public ::testing::Test {
protected:
    BundleTest() {
        write("Contexts.plist", plist("<dict><key>Weather</key><string>Weather.txt</string>"
                                      "<key>Alarm</key><array><string>wake</string></array></dict>"));
        write("Info.plist", plist("<dict><key>WolframVersion</key><true/>"
                                  "<key>AdMediationUnitID</key><string>unit-42</string></dict>"));
        write("Localizable.strings", plist("<dict><key>ON</key><string>I</string></dict>"));
        // Starts with a UTF-8 byte order mark, which the text read later must no longer contain.
        write("Weather.txt", "\xEF\xBB\xBFrain\nsnow caf\xC3\xA9\n");
        // A lone E9 byte is not valid UTF-8, because it announces continuation bytes that do not
        // follow.
        write("Broken.txt", "caf\xE9");
        write("Broken.plist", "<plist><dict><key>orphan</key></dict>");
        // The explicit length of 5 keeps the zero byte and the 1 after it; without it the string
        // would end at "ID3".
        write("end1.mp3", std::string("ID3\0\x01", 5));
        write("What's the time?.mp3", "answer");
        // A folder with a resource-like name, which a lookup must not take for a file.
        std::filesystem::create_directory(folder.file("Folder.plist"));
        // Really exists, so a lookup that climbs out of the bundle would have something to find.
        std::ofstream(outside.file("secret.txt")) << "outside the bundle";
    }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder.file(name), std::ios::binary) << bytes;
    }

    TemporaryDirectory outside;
    // Must stay declared before the bundle: members are initialised in declaration order, and the
    // bundle takes this folder's path.
    TemporaryDirectory folder;
    Bundle bundle{folder.path()};
};

TEST_F(BundleTest, FindsResourcesByNameAndType) {
    EXPECT_EQ(bundle.pathForResource("Contexts", "plist"), folder.file("Contexts.plist"));
    EXPECT_EQ(bundle.pathForResource("end1", "mp3"), folder.file("end1.mp3"));
    EXPECT_EQ(bundle.pathForResource("end1.mp3", ""), folder.file("end1.mp3"));
    EXPECT_EQ(bundle.dataForResource("end1", "mp3"), (Data{'I', 'D', '3', 0, 1}));
    EXPECT_EQ(bundle.dataForResource("What's the time?", "mp3"), (Data{'a', 'n', 's', 'w', 'e', 'r'}));
    EXPECT_EQ(bundle.pathForResource("knocking1", "wav"), std::nullopt);
    EXPECT_EQ(bundle.pathForResource("Folder", "plist"), std::nullopt);
}

// Both the name and the type are checked, since "txt/.." would do its harm from the type. The log
// is checked as well, because a missing file also gives no value and would otherwise pass for a
// refusal.
TEST_F(BundleTest, RefusesNamesThatLeaveTheFolder) {
    const std::string escape = "../" + std::filesystem::path(outside.path()).filename().string() + "/secret";
    struct Case {
        std::string name;
        std::string type;
    };
    // The length 13 is the 11 characters of "Weather.txt", a zero byte and an x. A C path function
    // would stop at the zero and open the real Weather.txt.
    const Case cases[] = {{escape, "txt"}, {"..", ""}, {".", ""}, {"Weather", "txt/.."},
                          {std::string("Weather.txt\0x", 13), ""}, {"", ""}};
    for (const Case& c : cases) {
        // A new capture per case, so the message of an earlier refusal cannot satisfy this one.
        LogCapture capture;
        EXPECT_EQ(bundle.pathForResource(c.name, c.type), std::nullopt) << c.name << " . " << c.type;
        EXPECT_EQ(bundle.textForResource(c.name, c.type), std::nullopt) << c.name << " . " << c.type;
        EXPECT_TRUE(capture.contains("refused resource name")) << c.name;
    }
}

TEST_F(BundleTest, ReadsUtf8TextAndPropertyLists) {
    EXPECT_EQ(bundle.textForResource("Weather"), "rain\nsnow caf\xC3\xA9\n");
    const std::optional<Value> contexts = bundle.propertyListForResource("Contexts");
    ASSERT_TRUE(contexts && contexts->dictionary());
    EXPECT_EQ(contexts->dictionary()->keys(), (std::vector<std::string>{"Weather", "Alarm"}));
    EXPECT_EQ(contexts->dictionary()->get("Alarm"), Value(Array{"wake"}));

    LogCapture capture;
    EXPECT_EQ(bundle.textForResource("Broken"), std::nullopt);
    EXPECT_EQ(bundle.propertyListForResource("Broken"), std::nullopt);
    EXPECT_EQ(bundle.propertyListForResource("Missing"), std::nullopt);
    // Three reads fail but only two lines are expected, as a missing resource is a normal answer
    // and is not logged.
    EXPECT_EQ(capture.lines().size(), 2u) << capture.text();
}

// A string lookup falls back from the table to the given default and then to the key itself, so
// "OFF" comes back unchanged when nothing else is known.
TEST_F(BundleTest, InfoValuesAndLocalizedStrings) {
    EXPECT_TRUE(bundle.objectForInfoDictionaryKey("WolframVersion").boolValue());
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("AdMediationUnitID"), Value("unit-42"));
    EXPECT_TRUE(bundle.objectForInfoDictionaryKey("Missing").isNull());
    EXPECT_EQ(bundle.infoDictionary().size(), 2u);

    EXPECT_EQ(bundle.localizedString("ON"), "I");
    EXPECT_EQ(bundle.localizedString("OFF", "O"), "O");
    EXPECT_EQ(bundle.localizedString("OFF"), "OFF");
}

TEST(BundleWithoutFiles, AnswersEmpty) {
    TemporaryDirectory empty;
    Bundle bundle(empty.path());
    LogCapture capture;
    EXPECT_TRUE(bundle.infoDictionary().empty());
    EXPECT_EQ(bundle.localizedString("ON", ""), "ON");
    EXPECT_TRUE(capture.lines().empty());
}

TEST(MainBundle, FolderComesFromStartUpEnvironmentOrRepository) {
    const char* savedVariable = std::getenv("QUORVA_BUNDLE_DIR");
    // Copied into a string because the pointer from getenv may stop being valid once setenv or
    // unsetenv runs.
    const std::optional<std::string> saved = savedVariable ? std::optional<std::string>(savedVariable) : std::nullopt;
    unsetenv("QUORVA_BUNDLE_DIR");
    EXPECT_TRUE(std::filesystem::equivalent(Bundle::defaultMainBundlePath(), QUORVA_SOURCE_DIR "/data/bundle"));
    setenv("QUORVA_BUNDLE_DIR", "/opt/quorva/bundle", 1);
    // Compared as text, so this folder need not exist, unlike the repository one above, which is
    // compared as a file system entry.
    EXPECT_EQ(Bundle::defaultMainBundlePath(), "/opt/quorva/bundle");
    if (saved) {
        setenv("QUORVA_BUNDLE_DIR", saved->c_str(), 1);
    } else {
        unsetenv("QUORVA_BUNDLE_DIR");
    }

    // The main bundle is shared by the whole process. Its path is copied here and set again at the
    // end, before the temporary folders are removed.
    const std::string previous = Bundle::main().bundlePath();
    TemporaryDirectory first, second;
    std::ofstream(first.file("Info.plist")) << plist("<dict><key>WolframVersion</key><false/></dict>");
    std::ofstream(second.file("Info.plist")) << plist("<dict><key>WolframVersion</key><true/></dict>");
    Bundle::setMainBundlePath(first.path());
    EXPECT_EQ(Bundle::main().pathForResource("Info", "plist"), first.file("Info.plist"));
    EXPECT_EQ(Bundle::main().objectForInfoDictionaryKey("WolframVersion"), Value(false));
    Bundle::setMainBundlePath(second.path());
    // The two Info files differ only in this value, so a dictionary cached from the first path
    // would still answer false.
    EXPECT_EQ(Bundle::main().objectForInfoDictionaryKey("WolframVersion"), Value(true)) << "Info is read again";
    Bundle::setMainBundlePath(previous);
}

}  // namespace
