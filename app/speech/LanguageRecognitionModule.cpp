/*
 * Carries a recording through a request and its reply, leaving the service's format to the
 * subclass. startRecognition stores the data and creates the queue, myURLRequest builds the
 * request on the caller's thread, and sendOnQueue performs it in the background; receive then
 * hands the reply to parseResponse, and a final result is reported. startRecognition has to come
 * first, because startPrivateRecognition uses the queue it creates.
 */
#include "app/speech/LanguageRecognitionModule.h"

#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/URLConnection.h"
#include "app/speech/LanguageRecognitionModulev1.h"
#include "app/speech/LanguageRecognitionModulev2.h"

namespace quorva {

std::shared_ptr<LanguageRecognitionModule> LanguageRecognitionModule::create(int version, std::string code,
                                                                             std::optional<std::string> name,
                                                                             LanguageRecognitionModuleDelegate* delegate)
{
    std::shared_ptr<LanguageRecognitionModule> module;
    if (version == 1)
        module = std::make_shared<LanguageRecognitionModulev2>(std::move(code), std::move(name));
    else if (version == 0)
        module = std::make_shared<LanguageRecognitionModulev1>(std::move(code), std::move(name));
    if (module)
        module->setDelegate(delegate);
    return module;
}

LanguageRecognitionModule::LanguageRecognitionModule(std::string code, std::optional<std::string> name)
    : languageCode_(std::move(code)), languageName_(std::move(name))
{
}

LanguageRecognitionModule::~LanguageRecognitionModule()
{
    ++*generation_;
}

void LanguageRecognitionModule::startRecognition(foundation::Data recording)
{
    processedText_.reset();
    speechProcessed_ = false;
    recordedData_ = std::move(recording);
    myCustomQueue_ = std::make_unique<foundation::DispatchQueue>("com.speechRecognition." + languageCode_,
                                                                 foundation::DispatchQueue::Attribute::Concurrent);
    startPrivateRecognition();
}

void LanguageRecognitionModule::startPrivateRecognition()
{
    sendOnQueue(myURLRequest(recordedData_));
}

void LanguageRecognitionModule::sendOnQueue(std::optional<foundation::URLRequest> request)
{
    // A first send takes 1 and a second 2; when the first reply arrives it finds 2, not 1, and is
    // dropped.
    const unsigned generation = ++*generation_;
    std::weak_ptr<LanguageRecognitionModule> weakSelf = weak_from_this();
    myCustomQueue_->async([weakSelf, request = std::move(request), generation, current = generation_] {
        std::optional<foundation::Data> reply;
        if (request)
            reply = foundation::URLConnection::sendSynchronousRequest(*request).data;
        std::shared_ptr<LanguageRecognitionModule> self = weakSelf.lock();
        if (!self || current->load() != generation)
            return;
        self->receive(reply);
        // The module owns this queue: its last reference must not go on the
        // queue's own thread.
        foundation::RunLoop::postToMain([self = std::move(self)] {});
    });
}

void LanguageRecognitionModule::receive(const std::optional<foundation::Data>& reply)
{
    if (!reply) {
        PLAIN_LOG("Connection failed");
        finish(std::nullopt);
        return;
    }
    // False means the result is not final: speechProcessed_ is not set here and no report is
    // posted, so a later finish or reply has to bring it.
    if (parseResponse(*reply)) {
        speechProcessed_ = true;
        notifyDelegate();
    }
}

void LanguageRecognitionModule::cancelRecognition()
{
    // A request already sent runs to its end; its reply is then discarded by the generation test.
    // Without a queue nothing has been sent.
    if (myCustomQueue_)
        ++*generation_;
}

void LanguageRecognitionModule::notifyDelegate()
{
    std::weak_ptr<LanguageRecognitionModule> weakSelf = weak_from_this();
    foundation::RunLoop::postToMain([weakSelf] {
        const std::shared_ptr<LanguageRecognitionModule> self = weakSelf.lock();
        if (!self)
            return;
        // The delegate is read when the block runs, so one replaced or cleared after the posting
        // is respected.
        if (LanguageRecognitionModuleDelegate* delegate = self->delegate())
            delegate->languageRecognitionModuleDidProcessSpeech(*self);
    });
}

void LanguageRecognitionModule::setResult(std::optional<std::string> text, float confidence)
{
    processedText_ = std::move(text);
    confidence_ = confidence;
}

void LanguageRecognitionModule::finish(std::optional<std::string> text)
{
    // confidence_ keeps whatever setResult last stored. The text and the flag are set before the
    // report is posted, so the delegate finds them in place.
    processedText_ = std::move(text);
    speechProcessed_ = true;
    notifyDelegate();
}

}  // namespace quorva
