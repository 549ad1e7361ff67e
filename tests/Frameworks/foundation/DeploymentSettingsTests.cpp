/*
 * Exercises service settings from three sources: JSON text, values set in code, and a file in the
 * user's config folder. Lookups go through value() for raw text and host() for a checked web
 * address, and both give nullopt when nothing usable is there. The process-wide current settings
 * come from the default file until a test installs its own, so that test also has to put the
 * shared state and the environment back.
 */
#include "Frameworks/foundation/DeploymentSettings.h"

#include "Frameworks/foundation/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using foundation::DeploymentSettings;
using foundation::LogCapture;
using quorva::test::TemporaryDirectory;

// The temporary stream closes at the end of the statement, so the text is on disk before the
// caller loads the file.
void writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(DeploymentSettingsTests, ReadsServicesAndSkipsValuesThatAreNotText) {
    const auto settings = DeploymentSettings::fromJSON(R"({
        "knowledgeEngine": {"host": "https://knowledge.test/", "appid": "ABCDEF-1234567890", "width": 3},
        "imageSearch": "https://not-an-object.test",
        "directAnswer": {"host": "http://127.0.0.1:9", "api_password": ""}
    })");
    ASSERT_TRUE(settings);
    // The trailing slash is dropped, so a path that starts with a slash can be appended without
    // doubling it.
    EXPECT_EQ(settings->host(DeploymentSettings::kKnowledgeEngine), "https://knowledge.test");
    EXPECT_EQ(settings->value(DeploymentSettings::kKnowledgeEngine, DeploymentSettings::kAppId), "ABCDEF-1234567890");
    // The width is a JSON number, and only text values are kept.
    EXPECT_EQ(settings->value(DeploymentSettings::kKnowledgeEngine, "width"), std::nullopt);
    // A service that is not an object is skipped on its own; the services around it still load.
    EXPECT_EQ(settings->host(DeploymentSettings::kImageSearch), std::nullopt);
    EXPECT_EQ(settings->value(DeploymentSettings::kDirectAnswer, DeploymentSettings::kPassword), std::nullopt);
    EXPECT_EQ(settings->serviceURL(DeploymentSettings::kDirectAnswer, "/direct_answer?q=1"),
              "http://127.0.0.1:9/direct_answer?q=1");
    // Well-formed JSON is refused too when its top level is not an object.
    EXPECT_FALSE(DeploymentSettings::fromJSON("[1, 2]"));
    EXPECT_FALSE(DeploymentSettings::fromJSON("{not json"));
}

TEST(DeploymentSettingsTests, HostNeedsAWebScheme) {
    struct Case {
        const char* host;
        std::optional<std::string> expected;
    };
    // Only http and https count, and something must follow the scheme. Port and path survive while
    // all trailing slashes go, so "/prefix//" becomes "/prefix".
    const Case cases[] = {
        {"https://a.test", "https://a.test"},
        {"http://127.0.0.1:80/prefix//", "http://127.0.0.1:80/prefix"},
        {"ftp://a.test", std::nullopt},
        {"a.test", std::nullopt},
        {"https://", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        DeploymentSettings settings;
        settings.setValue(DeploymentSettings::kEncyclopedia, DeploymentSettings::kHost, c.host);
        EXPECT_EQ(settings.host(DeploymentSettings::kEncyclopedia), c.expected) << c.host;
    }
}

TEST(DeploymentSettingsTests, PointingEveryServiceAtOneServerKeepsCredentials) {
    DeploymentSettings settings;
    // Set before the redirect, so the last check shows that only hosts are replaced and other
    // values stay.
    settings.setValue(DeploymentSettings::kDirectAnswer, DeploymentSettings::kAccountId, "account_x");
    settings.pointEveryServiceAt("http://127.0.0.1:4000");
    for (const char* service :
         {DeploymentSettings::kKnowledgeEngine, DeploymentSettings::kImageSearch, DeploymentSettings::kDirectAnswer,
          DeploymentSettings::kEncyclopedia, DeploymentSettings::kChatService, DeploymentSettings::kAlanBot,
          DeploymentSettings::kChatBotHosting, DeploymentSettings::kWebSearch, DeploymentSettings::kVideoFeed,
          DeploymentSettings::kSocialGraph, DeploymentSettings::kTranslation, DeploymentSettings::kSpeechRecognition,
          DeploymentSettings::kSpeechKey, DeploymentSettings::kTextToSpeech, DeploymentSettings::kMicrosoftSpeech,
          DeploymentSettings::kKnowledgeEngineHome, DeploymentSettings::kPlaceSearch, DeploymentSettings::kTravelGuide,
          DeploymentSettings::kLocalSearch, DeploymentSettings::kLocalSearchHome,
          DeploymentSettings::kGeocoding, DeploymentSettings::kMovieShowtimes,
          DeploymentSettings::kDirections}) {
        EXPECT_EQ(settings.host(service), "http://127.0.0.1:4000") << service;
    }
    // These services get the bare host name, without scheme or port. They are read with value()
    // because host() would give nullopt for text that has no web scheme.
    for (const char* service : {DeploymentSettings::kMasterServer, DeploymentSettings::kNatFacilitator,
                                DeploymentSettings::kRelayProxy, DeploymentSettings::kConnectionTester,
                                DeploymentSettings::kLocalAddressProbe})
        EXPECT_EQ(settings.value(service, DeploymentSettings::kHost), "127.0.0.1") << service;
    EXPECT_EQ(settings.value(DeploymentSettings::kDirectAnswer, DeploymentSettings::kAccountId), "account_x");
}

TEST(DeploymentSettingsTests, UnusableFilesGiveEmptySettingsAndNeverLogTheirContents) {
    TemporaryDirectory folder;
    // The braces are left open so that parsing fails while a password is in the text, where an
    // error message quoting its input would expose it.
    writeTextFile(folder.file("broken.json"), R"({"directAnswer": {"api_password": "hunter2secret")");
    // Has to exist before the loads below, or their log lines would be missed.
    LogCapture log;

    // Loading returns plain settings rather than an optional, so a caller gets an empty object on
    // failure and learns the reason from the log, which names the file.
    const DeploymentSettings missing = DeploymentSettings::loadFromFile(folder.file("absent.json"));
    const DeploymentSettings broken = DeploymentSettings::loadFromFile(folder.file("broken.json"));

    EXPECT_EQ(missing.host(DeploymentSettings::kKnowledgeEngine), std::nullopt);
    EXPECT_EQ(broken.value(DeploymentSettings::kDirectAnswer, DeploymentSettings::kPassword), std::nullopt);
    EXPECT_TRUE(log.contains("absent.json"));
    EXPECT_TRUE(log.contains("broken.json"));
    EXPECT_FALSE(log.contains("hunter2secret"));
}

TEST(DeploymentSettingsTests, CurrentReadsTheUsersConfigFolderUntilSettingsAreInstalled) {
    TemporaryDirectory folder;
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // Copied because the pointer from getenv may no longer be valid after setenv; later it serves
    // only as a was-it-set flag.
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    std::filesystem::create_directories(folder.file("quorva"));
    writeTextFile(folder.file("quorva/services.json"), R"({"chatService": {"host": "http://127.0.0.1:5"}})");

    // Clears whatever an earlier test installed, so that current() has to read the file written
    // above.
    DeploymentSettings::setCurrent(nullptr);
    EXPECT_EQ(DeploymentSettings::defaultPath(), folder.file("quorva/services.json"));
    EXPECT_EQ(DeploymentSettings::current()->host(DeploymentSettings::kChatService), "http://127.0.0.1:5");

    auto installed = std::make_shared<DeploymentSettings>();
    installed->setValue(DeploymentSettings::kChatService, DeploymentSettings::kHost, "https://chat.test");
    // The file is still in place, so the new answer shows that installed settings win over it.
    DeploymentSettings::setCurrent(installed);
    EXPECT_EQ(DeploymentSettings::current()->host(DeploymentSettings::kChatService), "https://chat.test");

    // Later tests share this process, so both the installed settings and the variable are put
    // back.
    DeploymentSettings::setCurrent(nullptr);
    // A variable that was not set is removed again, since an empty value is not the same as none.
    if (previous) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
