#pragma once
// Speaks a text through an outside text-to-speech service: the text is cut
// into pieces at sentence and phrase marks within its first 100 characters
// (UTF-16 units), one clip is fetched per piece, strictly one after the
// other, and each reaches the completion delegate on the main run loop. A
// failed fetch, an error status or a reply that is not audio gives one
// missing clip and ends the series. An engine speaks one text; callers make a
// new one per text.

#include "Frameworks/foundation/Value.h"
#include "Frameworks/foundation/WebServiceRequest.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorva {

class ITTSCompletionDelegate {
public:
    virtual ~ITTSCompletionDelegate() = default;
    // One clip, or nullopt when its request failed.
    virtual void didReceiveResponseFromTTS(const std::optional<foundation::Data>& clip) = 0;
};

class TTSEngine {
public:
    static constexpr int kCutWindow = 100;
    static constexpr double kTimeoutInterval = 115;

    TTSEngine(ITTSCompletionDelegate* delegate, std::optional<std::string> language);
    virtual ~TTSEngine();
    TTSEngine(const TTSEngine&) = delete;
    TTSEngine& operator=(const TTSEngine&) = delete;

    // Starts fetching; answers the number of clips that will follow when
    // nothing fails.
    int convertTextToSpeech(const std::string& text);
    // The language spoken: the one given, else "en-US".
    std::string sourceLanguage() const;
    // The address for a piece; nullopt when the service has no address.
    // withSecrets false leaves the application id out (for the log).
    virtual std::optional<std::string> requestURL(const std::string& piece, bool withSecrets = true) const;
    virtual int characterLimit() const { return 100; }
    void speakText();
    // No further clip follows.
    void cancelAllOperations();

    // The next piece from the front of a text, and all pieces of a text.
    static std::string subStr(const std::string& text);
    static std::vector<std::string> sentencesWithinCharacterLimit(const std::string& text);

    ITTSCompletionDelegate* delegate() const { return delegate_; }
    void setDelegate(ITTSCompletionDelegate* delegate) { delegate_ = delegate; }
    const std::optional<std::string>& language() const { return language_; }
    void setLanguage(std::optional<std::string> language) { language_ = std::move(language); }
    const std::vector<std::string>& substringArray() const { return substringArray_; }
    int currentIndex() const { return currentIndex_.load(); }

protected:
    static std::string escaped(const std::string& text);

private:
    void requestForVoice(const std::string& piece);
    void finished(std::optional<foundation::Data> body);

    std::unique_ptr<foundation::WebServiceRequest> ttsConnection_;
    ITTSCompletionDelegate* delegate_;
    std::vector<std::string> substringArray_;
    std::atomic<int> currentIndex_{0};
    std::optional<std::string> language_;
    // Cleared when the engine goes: a delegate may drop it from its callback.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The Microsoft Translator voice.
class MicrosoftTTSEngine final : public TTSEngine {
public:
    using TTSEngine::TTSEngine;
    std::optional<std::string> requestURL(const std::string& piece, bool withSecrets = true) const override;
    int characterLimit() const override { return 1000; }
};

}  // namespace quorva
