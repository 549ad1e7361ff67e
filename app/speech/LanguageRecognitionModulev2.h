#pragma once
// Version 2 of the recognition service: the request carries the stored key.
// A refused key starts a key refresh; a fresh key repeats the request once.
// A refresh keeps the old key unless the endpoint answers 200 with a body of
// the key's form.

#include "app/speech/LanguageRecognitionModule.h"

namespace quorva {

class LanguageRecognitionModulev2 final : public LanguageRecognitionModule {
public:
    static constexpr const char* kSpeechServiceKeyItem = "kSpeechServiceKey";
    static constexpr const char* kLastFailedDateKey = "LastFailedDateKey";
    static constexpr double kKeyRefreshInterval = 3600;

    using LanguageRecognitionModule::LanguageRecognitionModule;

    std::optional<foundation::URLRequest> myURLRequest(const foundation::Data& recording) override;
    bool parseResponse(const foundation::Data& reply) override;

    // Whether a key refresh may run now.
    static bool canSentRequest();
    // Whether the reply accepts the key (a refused key is named in it).
    static bool isKeyValid(const std::optional<std::string>& reply);
    // Whether a key endpoint's body, trimmed, looks like a service key.
    static bool hasKeyForm(std::string_view key);
    void getNewSpeechServiceKey();
    void handlefailure();
    bool fallbackMode() const { return fallbackMode_; }

private:
    void keyFetched(std::optional<std::string> key);

    bool fallbackMode_ = false;
};

}  // namespace quorva
