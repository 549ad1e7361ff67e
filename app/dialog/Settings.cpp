/*
 * Keeps a member copy of each preference beside the stored one: getters read the copy, setters
 * change both. The constructor loads the chat settings, three plain integers and then the input
 * settings, which are handled as a group. A change made directly in the user defaults is not seen
 * here until the value is loaded again.
 */
#include "app/dialog/Settings.h"

#include "Frameworks/foundation/UserDefaults.h"

#include <algorithm>

namespace quorva {

namespace {

foundation::UserDefaults& storedSettingsDefaults()
{
    return foundation::UserDefaults::standard();
}

// Tests presence, not value, so a stored false or 0 counts as set and is not replaced by a
// default.
bool isStoredSetting(const std::string& key)
{
    return storedSettingsDefaults().objectForKey(key).has_value();
}

// The retired chat services whose users move to the app's own.
bool isRetiredChatService(std::int64_t code)
{
    // Both ends are included: 3, 4 and 5 are moved, while 2 and 6 stay.
    return code >= 3 && code <= 5;
}

}  // namespace

Settings::Settings()
{
    initializeChatBotSettings();
    ttsServiceProvider_ = integerValueForKeyDefaultValue(ttsServiceProviderKey, 0);
    speechRate_ = integerValueForKeyDefaultValue(speechRateKey, 1);
    preferredPageNumber_ = integerValueForKeyDefaultValue(preferredPageNumberKey, 0);
    loadInputSettings();
}

void Settings::initializeChatBotSettings()
{
    chatEnabled_ = booleanValueForKeyDefaultValue(chatEnabledKey, true);
    speakEntireResult_ = integerValueForKeyDefaultValue(speakEntireResultKey, 1);
    // Goes through the setter so that a stored value is clamped and written back too: 25 becomes
    // 10, and a missing key gives 6.
    setMaxQuestions(isStoredSetting(maxQuestionsKey) ? storedSettingsDefaults().integerForKey(maxQuestionsKey) : 6);
    displayRobotSupportLabel_ = booleanValueForKeyDefaultValue(displayRobotSupportLabelKey, true);
}

// The input settings were introduced together: without the first of them,
// all three start afresh, whatever the others hold.
void Settings::loadInputSettings()
{
    if (!isStoredSetting(keyBoardInputAllowedKey)) {
        // The setters store the values, so the key tested above is present at the next load and
        // the user's later choices survive.
        setKeyBoardInputAllowed(true);
        setInteractionAutomatic(false);
        setChatBotAPI(ownChatServiceCode);
        return;
    }
    keyBoardInputAllowed_ = storedSettingsDefaults().boolForKey(keyBoardInputAllowedKey);
    interactionAutomatic_ = storedSettingsDefaults().boolForKey(interactionAutomaticKey);
    chatBotAPI_ = storedSettingsDefaults().integerForKey(chatBotAPIKey);
    // A stored 4 becomes 6 in the member and in the defaults, so the next load finds nothing to
    // move.
    if (isRetiredChatService(chatBotAPI_))
        setChatBotAPI(ownChatServiceCode);
}

bool Settings::booleanValueForKeyDefaultValue(const std::string& key, bool defaultValue)
{
    if (isStoredSetting(key))
        return storedSettingsDefaults().boolForKey(key);
    // Once written, the default counts as the user's value; a different default in a later call no
    // longer affects it.
    storedSettingsDefaults().setBool(key, defaultValue);
    return defaultValue;
}

// Returns a stored number as it is, with no range check, so a setting with limits has to apply
// them itself.
std::int64_t Settings::integerValueForKeyDefaultValue(const std::string& key, std::int64_t defaultValue)
{
    if (isStoredSetting(key))
        return storedSettingsDefaults().integerForKey(key);
    storedSettingsDefaults().setInteger(key, defaultValue);
    return defaultValue;
}

void Settings::setChatEnabled(bool value)
{
    chatEnabled_ = value;
    storedSettingsDefaults().setBool(chatEnabledKey, value);
}

void Settings::setSpeakEntireResult(std::int64_t value)
{
    speakEntireResult_ = value;
    storedSettingsDefaults().setInteger(speakEntireResultKey, value);
}

void Settings::setMaxQuestions(std::int64_t value)
{
    // Clamped before narrowing to int, so a huge value becomes 10 instead of being cut to some
    // other number; 0 and negatives become 1.
    maxQuestions_ = static_cast<int>(std::clamp<std::int64_t>(value, 1, 10));
    storedSettingsDefaults().setInteger(maxQuestionsKey, maxQuestions_);
}

void Settings::setDisplayRobotSupportLabel(bool value)
{
    displayRobotSupportLabel_ = value;
    storedSettingsDefaults().setBool(displayRobotSupportLabelKey, value);
}

void Settings::setTtsServiceProvider(std::int64_t value)
{
    ttsServiceProvider_ = value;
    storedSettingsDefaults().setInteger(ttsServiceProviderKey, value);
}

void Settings::setSpeechRate(std::int64_t value)
{
    speechRate_ = value;
    storedSettingsDefaults().setInteger(speechRateKey, value);
}

void Settings::setPreferredPageNumber(std::int64_t value)
{
    preferredPageNumber_ = value;
    storedSettingsDefaults().setInteger(preferredPageNumberKey, value);
}

// Storing this key also marks the whole input group as present, so the next load reads the other
// two instead of resetting them.
void Settings::setKeyBoardInputAllowed(bool value)
{
    keyBoardInputAllowed_ = value;
    storedSettingsDefaults().setBool(keyBoardInputAllowedKey, value);
}

void Settings::setInteractionAutomatic(bool value)
{
    interactionAutomatic_ = value;
    storedSettingsDefaults().setBool(interactionAutomaticKey, value);
}

// Takes any code as given; a retired one set here stays until loadInputSettings replaces it.
void Settings::setChatBotAPI(std::int64_t value)
{
    chatBotAPI_ = value;
    storedSettingsDefaults().setInteger(chatBotAPIKey, value);
}

}  // namespace quorva
