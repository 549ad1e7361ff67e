/*
 * Tests how the app's settings are loaded from the user defaults, corrected and written back. Each
 * case makes a temporary model over a private defaults store, filled with chosen entries before
 * the settings load. Checks look at both sides, the value in memory through the getters and the
 * one in the store through stored(). Keys and value types therefore matter as much as the values.
 */
#include "app/dialog/Settings.h"

#include "tests/app/dialog/TemporaryModel.h"
#include "Frameworks/foundation/UserDefaults.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

using foundation::Dictionary;
using foundation::Value;

// Reads the store directly, past the Settings object. A missing key becomes a default Value, so
// the result can be compared without testing an optional first.
Value stored(const char* key)
{
    return foundation::UserDefaults::standard().objectForKey(key).value_or(Value());
}

TEST(Settings, FirstLaunchWritesAllTenDefaults)
{
    // No entries are passed, so the store is empty when the model loads its settings.
    const test::TemporaryModel model;
    const Settings& settings = *model->settings();
    EXPECT_TRUE(settings.chatEnabled());
    EXPECT_EQ(settings.speakEntireResult(), 1);
    EXPECT_EQ(settings.maxQuestions(), 6);
    EXPECT_TRUE(settings.displayRobotSupportLabel());
    EXPECT_EQ(settings.ttsServiceProvider(), 0);
    EXPECT_EQ(settings.speechRate(), 1);
    EXPECT_EQ(settings.preferredPageNumber(), 0);
    EXPECT_TRUE(settings.keyBoardInputAllowed());
    EXPECT_FALSE(settings.interactionAutomatic());
    EXPECT_EQ(settings.chatBotAPI(), 6);

    // The getters alone could be answering from memory; these entries prove that loading also
    // wrote the defaults to the store.
    const std::pair<const char*, Value> written[] = {
        {"CHATENABLED", true},
        {"SPEAKENTIRERESULT", 1},
        {"MAXHISTORYCOUNT", 6},
        {"RobotSupportSettings", true},
        {"PreferredTTSServiceProvider", 0},
        {"SpeechRateSettings_ForNewVersion", 1},
        {"PreferredPageNumberSettings", 0},
        {"KeyBoardInputAllowed", true},
        {"InteractionAutomatic", false},
        {"ChatBotAPISettings", 6},
    };
    for (const auto& [key, value] : written)
        EXPECT_EQ(stored(key), value) << key;
}

TEST(Settings, StoredValuesAreKeptAsTheyStand)
{
    // Each value differs from its first-launch default, so a setting that was reset would show.
    // KeyBoardInputAllowed is present but false: it is the key's presence, not its value, that
    // keeps the other input settings.
    const test::TemporaryModel model(true, Dictionary{
                                               {"CHATENABLED", false},
                                               {"SPEAKENTIRERESULT", 0},
                                               {"RobotSupportSettings", false},
                                               {"PreferredTTSServiceProvider", 1},
                                               {"SpeechRateSettings_ForNewVersion", 5},
                                               {"PreferredPageNumberSettings", 1},
                                               {"KeyBoardInputAllowed", false},
                                               {"InteractionAutomatic", true},
                                               {"ChatBotAPISettings", 2},
                                           });
    const Settings& settings = *model->settings();
    EXPECT_FALSE(settings.chatEnabled());
    EXPECT_EQ(settings.speakEntireResult(), 0);
    EXPECT_FALSE(settings.displayRobotSupportLabel());
    EXPECT_EQ(settings.ttsServiceProvider(), 1);
    EXPECT_EQ(settings.speechRate(), 5);
    EXPECT_EQ(settings.preferredPageNumber(), 1);
    EXPECT_FALSE(settings.keyBoardInputAllowed());
    EXPECT_TRUE(settings.interactionAutomatic());
    EXPECT_EQ(settings.chatBotAPI(), 2);
    EXPECT_EQ(stored("CHATENABLED"), Value(false));
}

TEST(Settings, HistoryLengthIsKeptWithinOneToTenAndWrittenBack)
{
    // Pairs of stored and loaded counts. Both limits are tried from inside and outside: 1 and 10
    // stay, 0 and -3 rise to 1, and 25 drops to 10.
    const std::pair<int, int> cases[] = {{0, 1}, {-3, 1}, {1, 1}, {4, 4}, {10, 10}, {25, 10}};
    for (const auto& [storedCount, loaded] : cases) {
        SCOPED_TRACE(storedCount);
        // The model lives for one round of the loop, so every case starts from its own store.
        const test::TemporaryModel model(true, Dictionary{{"MAXHISTORYCOUNT", storedCount}});
        EXPECT_EQ(model->settings()->maxQuestions(), loaded);
        EXPECT_EQ(stored("MAXHISTORYCOUNT"), Value(loaded));
    }
}

TEST(Settings, RetiredChatServicesMoveToTheAppsOwn)
{
    // Codes 3, 4 and 5 become 6, while 2, 6 and 7 load unchanged.
    const std::pair<int, int> cases[] = {{2, 2}, {3, 6}, {4, 6}, {5, 6}, {6, 6}, {7, 7}};
    for (const auto& [storedCode, loaded] : cases) {
        SCOPED_TRACE(storedCode);
        // The keyboard key has to be there. Without it the chat service would be reset to 6
        // whatever was stored, and the cases for 2 and 7 would fail.
        const test::TemporaryModel model(true,
                                         Dictionary{{"KeyBoardInputAllowed", true}, {"ChatBotAPISettings", storedCode}});
        EXPECT_EQ(model->settings()->chatBotAPI(), loaded);
        EXPECT_EQ(stored("ChatBotAPISettings"), Value(loaded));
    }
}

TEST(Settings, WithoutTheKeyboardKeyTheInputSettingsStartAfresh)
{
    // Both entries differ from the defaults, yet are dropped because KeyBoardInputAllowed is
    // missing: true becomes false and 2 becomes 6, in memory and in the store.
    const test::TemporaryModel model(true, Dictionary{{"InteractionAutomatic", true}, {"ChatBotAPISettings", 2}});
    EXPECT_TRUE(model->settings()->keyBoardInputAllowed());
    EXPECT_FALSE(model->settings()->interactionAutomatic());
    EXPECT_EQ(model->settings()->chatBotAPI(), 6);
    EXPECT_EQ(stored("InteractionAutomatic"), Value(false));
    EXPECT_EQ(stored("ChatBotAPISettings"), Value(6));
}

TEST(Settings, SettersWriteAtOnceAndTheHistoryLengthIsLimited)
{
    const test::TemporaryModel model;
    Settings& settings = *model->settings();
    // The new values differ from the defaults, true and 1, so reading them back proves that the
    // setters wrote them.
    settings.setChatEnabled(false);
    settings.setSpeechRate(2);
    settings.setMaxQuestions(11);
    EXPECT_EQ(stored("CHATENABLED"), Value(false));
    EXPECT_EQ(stored("SpeechRateSettings_ForNewVersion"), Value(2));
    // The setter applies the same upper limit as loading: 11 becomes 10 before it is kept and
    // stored.
    EXPECT_EQ(settings.maxQuestions(), 10);
    EXPECT_EQ(stored("MAXHISTORYCOUNT"), Value(10));

    // A second load reads what the setters wrote.
    const Settings reloaded;
    EXPECT_FALSE(reloaded.chatEnabled());
    EXPECT_EQ(reloaded.speechRate(), 2);
}

}  // namespace
}  // namespace quorva
