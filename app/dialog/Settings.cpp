#include "app/dialog/Settings.h"

#include "Frameworks/foundation/UserDefaults.h"

#include <algorithm>

namespace quorva {

namespace {

foundation::UserDefaults& defaults()
{
    return foundation::UserDefaults::standard();
}

bool isPresent(const std::string& key)
{
    return defaults().objectForKey(key).has_value();
}

// The retired chat services whose users move to the app's own.
bool isRetiredChatService(std::int64_t code)
{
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
    setMaxQuestions(isPresent(maxQuestionsKey) ? defaults().integerForKey(maxQuestionsKey) : 6);
    displayRobotSupportLabel_ = booleanValueForKeyDefaultValue(displayRobotSupportLabelKey, true);
}

// The input settings were introduced together: without the first of them,
// all three start afresh, whatever the others hold.
void Settings::loadInputSettings()
{
    if (!isPresent(keyBoardInputAllowedKey)) {
        setKeyBoardInputAllowed(true);
        setInteractionAutomatic(false);
        setChatBotAPI(ownChatServiceCode);
        return;
    }
    keyBoardInputAllowed_ = defaults().boolForKey(keyBoardInputAllowedKey);
    interactionAutomatic_ = defaults().boolForKey(interactionAutomaticKey);
    chatBotAPI_ = defaults().integerForKey(chatBotAPIKey);
    if (isRetiredChatService(chatBotAPI_))
        setChatBotAPI(ownChatServiceCode);
}

bool Settings::booleanValueForKeyDefaultValue(const std::string& key, bool defaultValue)
{
    if (isPresent(key))
        return defaults().boolForKey(key);
    defaults().setBool(key, defaultValue);
    return defaultValue;
}

std::int64_t Settings::integerValueForKeyDefaultValue(const std::string& key, std::int64_t defaultValue)
{
    if (isPresent(key))
        return defaults().integerForKey(key);
    defaults().setInteger(key, defaultValue);
    return defaultValue;
}

void Settings::setChatEnabled(bool value)
{
    chatEnabled_ = value;
    defaults().setBool(chatEnabledKey, value);
}

void Settings::setSpeakEntireResult(std::int64_t value)
{
    speakEntireResult_ = value;
    defaults().setInteger(speakEntireResultKey, value);
}

void Settings::setMaxQuestions(std::int64_t value)
{
    maxQuestions_ = static_cast<int>(std::clamp<std::int64_t>(value, 1, 10));
    defaults().setInteger(maxQuestionsKey, maxQuestions_);
}

void Settings::setDisplayRobotSupportLabel(bool value)
{
    displayRobotSupportLabel_ = value;
    defaults().setBool(displayRobotSupportLabelKey, value);
}

void Settings::setTtsServiceProvider(std::int64_t value)
{
    ttsServiceProvider_ = value;
    defaults().setInteger(ttsServiceProviderKey, value);
}

void Settings::setSpeechRate(std::int64_t value)
{
    speechRate_ = value;
    defaults().setInteger(speechRateKey, value);
}

void Settings::setPreferredPageNumber(std::int64_t value)
{
    preferredPageNumber_ = value;
    defaults().setInteger(preferredPageNumberKey, value);
}

void Settings::setKeyBoardInputAllowed(bool value)
{
    keyBoardInputAllowed_ = value;
    defaults().setBool(keyBoardInputAllowedKey, value);
}

void Settings::setInteractionAutomatic(bool value)
{
    interactionAutomatic_ = value;
    defaults().setBool(interactionAutomaticKey, value);
}

void Settings::setChatBotAPI(std::int64_t value)
{
    chatBotAPI_ = value;
    defaults().setInteger(chatBotAPIKey, value);
}

}  // namespace quorva
