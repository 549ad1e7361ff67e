#pragma once
// Sends one Speex recording to the speech-recognition service and turns the
// reply into a transcript with a confidence. The request is built on the main
// thread, sent and parsed on the module's own queue, and the one report
// reaches the delegate on the main run loop. Log lines are plain; no line
// carries the service key.
//
// Version 1 of the service needs no key. Version 2 carries the key from the
// key store ("kSpeechServiceKey") and, when the service refuses it, fetches a
// fresh one from the key endpoint at most once an hour ("LastFailedDateKey")
// and repeats the request once with it.

#include "Frameworks/foundation/DispatchQueue.h"
#include "Frameworks/foundation/URLRequest.h"
#include "Frameworks/foundation/Value.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace quorva {

class LanguageRecognitionModule;

class LanguageRecognitionModuleDelegate {
public:
    virtual ~LanguageRecognitionModuleDelegate() = default;
    // The module finished; always on the main thread.
    virtual void languageRecognitionModuleDidProcessSpeech(LanguageRecognitionModule& module) = 0;
    virtual void didReceiveProgress(long /*value*/, long /*maximumValue*/) {}
};

class LanguageRecognitionModule : public std::enable_shared_from_this<LanguageRecognitionModule> {
public:
    static constexpr const char* kContentType = "audio/x-speex-with-header-byte; rate=16000";
    static constexpr double kTimeoutInterval = 15;

    // Version 1 gives the version-2 client, version 0 the version-1 client,
    // any other version nothing.
    static std::shared_ptr<LanguageRecognitionModule> create(int version, std::string code,
                                                             std::optional<std::string> name,
                                                             LanguageRecognitionModuleDelegate* delegate);
    LanguageRecognitionModule(std::string code, std::optional<std::string> name);
    virtual ~LanguageRecognitionModule();
    LanguageRecognitionModule(const LanguageRecognitionModule&) = delete;
    LanguageRecognitionModule& operator=(const LanguageRecognitionModule&) = delete;

    void startRecognition(foundation::Data recording);
    // Sends recordedData (again).
    void startPrivateRecognition();
    // The reply under way is dropped; the delegate is not told.
    void cancelRecognition();
    // Reports this module to the delegate on the main run loop.
    void notifyDelegate();

    LanguageRecognitionModuleDelegate* delegate() const { return delegate_.load(); }
    void setDelegate(LanguageRecognitionModuleDelegate* delegate) { delegate_.store(delegate); }
    bool speechProcessed() const { return speechProcessed_; }
    const std::optional<std::string>& processedText() const { return processedText_; }
    float confidence() const { return confidence_; }
    const std::string& languageCode() const { return languageCode_; }
    const std::optional<std::string>& languageName() const { return languageName_; }
    const foundation::Data& recordedData() const { return recordedData_; }

protected:
    // The request for a recording; nullopt when the service has no address.
    virtual std::optional<foundation::URLRequest> myURLRequest(const foundation::Data& recording) = 0;
    // Reads the reply on the module's queue; true when the result is final
    // and the delegate should be told now.
    virtual bool parseResponse(const foundation::Data& reply) = 0;
    // A finished result, told to the delegate.
    void finish(std::optional<std::string> text);
    void setResult(std::optional<std::string> text, float confidence);

private:
    void sendOnQueue(std::optional<foundation::URLRequest> request);
    void receive(const std::optional<foundation::Data>& reply);

    std::unique_ptr<foundation::DispatchQueue> myCustomQueue_;
    bool speechProcessed_ = false;
    std::string languageCode_;
    std::optional<std::string> languageName_;
    foundation::Data recordedData_;
    std::optional<std::string> processedText_;
    std::atomic<LanguageRecognitionModuleDelegate*> delegate_{nullptr};
    float confidence_ = 0;
    // Bumped by every send and cancel: a reply of an older send is dropped.
    std::shared_ptr<std::atomic<unsigned>> generation_ = std::make_shared<std::atomic<unsigned>>(0);
};

}  // namespace quorva
