#pragma once
// The user's stored preferences, mirrored from the standard user defaults.
// Loading fills in what is missing and corrects what is out of range, writing
// the result back, so the defaults always hold all ten keys once loaded. Every
// setter writes its value back at once.

#include <cstdint>
#include <string>

namespace quorva {

class Settings {
public:
    // The key under which each value is stored.
    static constexpr const char* chatEnabledKey = "CHATENABLED";
    static constexpr const char* speakEntireResultKey = "SPEAKENTIRERESULT";
    static constexpr const char* maxQuestionsKey = "MAXHISTORYCOUNT";
    static constexpr const char* displayRobotSupportLabelKey = "RobotSupportSettings";
    static constexpr const char* ttsServiceProviderKey = "PreferredTTSServiceProvider";
    static constexpr const char* speechRateKey = "SpeechRateSettings_ForNewVersion";
    static constexpr const char* preferredPageNumberKey = "PreferredPageNumberSettings";
    static constexpr const char* keyBoardInputAllowedKey = "KeyBoardInputAllowed";
    static constexpr const char* interactionAutomaticKey = "InteractionAutomatic";
    static constexpr const char* chatBotAPIKey = "ChatBotAPISettings";

    // The app's own chat service; the default and the replacement of the
    // retired ones.
    static constexpr int ownChatServiceCode = 6;

    // Reads the standard user defaults.
    Settings();

    // The first four keys: chat, speaking, history length, status label.
    void initializeChatBotSettings();
    // The stored boolean when the key is present; otherwise the default,
    // stored under the key.
    bool booleanValueForKeyDefaultValue(const std::string& key, bool defaultValue);

    bool chatEnabled() const { return chatEnabled_; }
    void setChatEnabled(bool value);
    std::int64_t speakEntireResult() const { return speakEntireResult_; }
    void setSpeakEntireResult(std::int64_t value);
    // Rows kept in the conversation history, always 1 to 10.
    int maxQuestions() const { return maxQuestions_; }
    void setMaxQuestions(std::int64_t value);
    bool displayRobotSupportLabel() const { return displayRobotSupportLabel_; }
    void setDisplayRobotSupportLabel(bool value);
    std::int64_t ttsServiceProvider() const { return ttsServiceProvider_; }
    void setTtsServiceProvider(std::int64_t value);
    std::int64_t speechRate() const { return speechRate_; }
    void setSpeechRate(std::int64_t value);
    std::int64_t preferredPageNumber() const { return preferredPageNumber_; }
    void setPreferredPageNumber(std::int64_t value);
    bool keyBoardInputAllowed() const { return keyBoardInputAllowed_; }
    void setKeyBoardInputAllowed(bool value);
    bool interactionAutomatic() const { return interactionAutomatic_; }
    void setInteractionAutomatic(bool value);
    // The answering-service code of the chat service.
    std::int64_t chatBotAPI() const { return chatBotAPI_; }
    void setChatBotAPI(std::int64_t value);

private:
    std::int64_t integerValueForKeyDefaultValue(const std::string& key, std::int64_t defaultValue);
    void loadInputSettings();

    bool chatEnabled_ = true;
    std::int64_t speakEntireResult_ = 1;
    int maxQuestions_ = 6;
    bool displayRobotSupportLabel_ = true;
    std::int64_t ttsServiceProvider_ = 0;
    std::int64_t speechRate_ = 1;
    std::int64_t preferredPageNumber_ = 0;
    bool keyBoardInputAllowed_ = true;
    bool interactionAutomatic_ = false;
    std::int64_t chatBotAPI_ = ownChatServiceCode;
};

}  // namespace quorva
