/*
 * Runs one spoken question from microphone to transcript. beginRecording starts the input queue,
 * whose callback encodes each buffer, while a timer feeds meterTick, which ends the recording
 * after speech and a pause. stopRecording then gives the same encoded data to each recognition
 * module, and the modules report back through languageRecognitionModuleDidProcessSpeech. Once all
 * have answered, the best result goes to the delegate, or an empty one triggers the fallback
 * client if there is one.
 */
#include "app/speech/SpeechToTextModule.h"

#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/security/KeyStore.h"
#include "app/speech/LanguageRecognitionModulev2.h"

#include <algorithm>
#include <exception>

namespace quorva {

SpeechToTextModule::SpeechToTextModule()
{
    // The first key the recogniser uses; a key refresh replaces it.
    security::KeyStore& store = security::KeyStore::shared();
    // The configured key is used only when the store has none, so a key saved by an earlier
    // refresh is not overwritten by the next recorder.
    if (!store.secretForItem(LanguageRecognitionModulev2::kSpeechServiceKeyItem)) {
        if (const std::optional<std::string> key = foundation::DeploymentSettings::current()->value(
                foundation::DeploymentSettings::kSpeechRecognition, foundation::DeploymentSettings::kKey))
            store.setSecret(LanguageRecognitionModulev2::kSpeechServiceKeyItem, *key);
    }
    reset();
}

SpeechToTextModule::SpeechToTextModule(const std::string& locale, bool gui, int version) : SpeechToTextModule()
{
    addModule(version, locale);
    if (version == 0) {
        shouldFallBack_ = true;
        // The locale is captured by value because the parameter is a reference that the block
        // outlives. Clearing shouldFallBack_ first lets the fallback run only once: if the second
        // client also hears nothing, its empty result goes to the delegate. The recording comes
        // from myRecordedData_, so the user need not speak again.
        fallbackBlock_ = [this, locale] {
            shouldFallBack_ = false;
            recognitionModules_.clear();
            addModule(1, locale);
            for (const std::shared_ptr<LanguageRecognitionModule>& module : recognitionModules_)
                module->startRecognition(myRecordedData_);
        };
    }
    shouldShowAlert_ = gui;
}

SpeechToTextModule::SpeechToTextModule(const std::string& locale, const std::string& secondLocale, int version)
    : SpeechToTextModule()
{
    addModule(version, locale);
    addModule(version, secondLocale);
}

SpeechToTextModule::~SpeechToTextModule()
{
    // A module may still answer after this recorder is gone.
    for (const std::shared_ptr<LanguageRecognitionModule>& module : recognitionModules_)
        module->setDelegate(nullptr);
    if (processing_)
        cleanUpProcessingThread();
    setDelegate(nullptr);
    stopMeterTimer();
    // The queue is declared before the encoder and the encoded data, so it would otherwise be
    // destroyed after them, although its callback uses both.
    queue_.reset();
}

void SpeechToTextModule::addModule(int version, const std::string& locale)
{
    if (std::shared_ptr<LanguageRecognitionModule> module =
            LanguageRecognitionModule::create(version, locale, std::nullopt, this))
        recognitionModules_.push_back(std::move(module));
}

void SpeechToTextModule::reset()
{
    // The old queue goes before the encoded data is cleared, because its callback appends to that
    // data from another thread.
    queue_.reset();
    queue_ = std::make_unique<media::AudioInputQueue>(
        [this](media::AudioInputQueue& queue, media::AudioQueueBuffer& buffer, std::uint32_t packets) {
            encodeBuffer(queue, buffer, packets);
        });
    for (int i = 0; i < media::AudioInputQueue::kBufferCount; ++i)
        queue_->enqueueBuffer(queue_->allocateBuffer(kBufferByteSize));
    encodedSpeexData_.clear();
    stopMeterTimer();
    samplesBelowSilence_ = 0;
    detectedSpeech_ = false;
    // The list starts full, so meterTick can drop one point and add one on each tick and the
    // length stays at 10.
    volumeDataPoints_.assign(kVolumeDataPoints, kQuietestLevel);
}

void SpeechToTextModule::encodeBuffer(media::AudioInputQueue& queue, media::AudioQueueBuffer& buffer,
                                      std::uint32_t packets)
{
    encoder_.encode(buffer.samples.data(), packets, encodedSpeexData_);
    currentPacket_ += packets;
    // A buffer goes back to the queue only while recording, so the supply ends once the recording
    // has stopped.
    if (isRunning_.load())
        queue.enqueueBuffer(buffer);
}

void SpeechToTextModule::beginRecording()
{
    std::lock_guard lock(lock_);
    // processing_ stays set after a hand-over until cleanUpProcessingThread clears it, so a second
    // recording is refused here even when the first has been answered.
    if (recording() || processing_)
        return;
    currentPacket_ = 0;
    // This must be set before the queue starts, or encodeBuffer could see false and keep the first
    // buffers from being queued again.
    isRunning_ = true;
    reset();
    std::string failure;
    if (!queue_->start(&failure)) {
        // Nothing could be heard: the recording ends before it starts and
        // the delegate learns why at once, instead of waiting for words.
        isRunning_ = false;
        stopMeterTimer();
        if (SpeechToTextModuleDelegate* listener = delegate())
            listener->requestFailedWithError("Cannot record: " + failure);
        return;
    }
    if (SpeechToTextModuleDelegate* listener = delegate())
        listener->speechStartRecording();
    alertShown_ = shouldShowAlert_;
    meterTimer_ = foundation::RunLoop::main().scheduleTimer(kMeterInterval, true, [this](foundation::Timer&) {
        checkMeter();
    });
}

void SpeechToTextModule::stopRecording(bool startRecognition)
{
    std::lock_guard lock(lock_);
    if (!recording())
        return;
    if (SpeechToTextModuleDelegate* listener = delegate())
        listener->speechStopRecording();
    alertShown_ = false;
    queue_->stop();
    isRunning_ = false;
    stopMeterTimer();
    // Without recognition the recording is dropped, and processing_ stays false.
    if (!startRecognition)
        return;
    // This call resets processing_, so it has to come before the flag is set. It also takes lock_
    // again on the same thread, which is why the mutex is recursive.
    cleanUpProcessingThread();
    processing_ = true;
    myRecordedData_ = encodedSpeexData_;
    for (const std::shared_ptr<LanguageRecognitionModule>& module : recognitionModules_)
        module->startRecognition(myRecordedData_);
    if (SpeechToTextModuleDelegate* listener = delegate())
        listener->showLoadingView();
}

void SpeechToTextModule::stopMeterTimer()
{
    if (meterTimer_)
        meterTimer_->invalidate();
    meterTimer_.reset();
}

void SpeechToTextModule::checkMeter()
{
    meterTick(queue_->currentLevel(), queue_->currentLevelDecibels());
}

void SpeechToTextModule::meterTick(media::AudioLevel linear, media::AudioLevel decibels)
{
    volumeDataPoints_.pop_front();
    float level = 0;
    // An average of -20 dB with a peak of 0.4 counts as speech and reports 0.4; an average of -50
    // dB with a peak of 0.002 reports 0.01.
    if (decibels.averagePower > kSilenceDecibels) {
        detectedSpeech_ = true;
        level = std::min(linear.peakPower, 1.0f);
    } else {
        level = std::max(linear.peakPower, kQuietestLevel);
    }
    volumeDataPoints_.push_back(level);
    if (SpeechToTextModuleDelegate* listener = delegate())
        listener->didUpdateAudioLevel(level);
    // Silence before the first speech is not counted, so a slow speaker is not cut off.
    if (!detectedSpeech_)
        return;
    // The quiet ticks must be consecutive: after 18 of them the count is 18 and recording goes on,
    // the next one makes 19 and stops it, but a louder tick in between starts again from 0.
    // Exactly -30 dB is neither speech nor silence here and also resets the count.
    if (decibels.averagePower < kSilenceDecibels) {
        if (++samplesBelowSilence_ > kSilentTicksBeforeStop)
            stopRecording(true);
    } else {
        samplesBelowSilence_ = 0;
    }
}

void SpeechToTextModule::cleanUpProcessingThread()
{
    std::lock_guard lock(lock_);
    processing_ = false;
    for (const std::shared_ptr<LanguageRecognitionModule>& module : recognitionModules_)
        module->cancelRecognition();
}

void SpeechToTextModule::languageRecognitionModuleDidProcessSpeech(LanguageRecognitionModule& /*module*/)
{
    // An answer that arrives after the list was cleared is ignored, and front() below needs at
    // least one module.
    if (recognitionModules_.empty())
        return;
    for (const std::shared_ptr<LanguageRecognitionModule>& module : recognitionModules_) {
        // With two locales the first answer usually stops here, and the last one to arrive makes
        // the choice.
        if (!module->speechProcessed())
            return;
    }
    std::shared_ptr<LanguageRecognitionModule> best = recognitionModules_.front();
    for (const std::shared_ptr<LanguageRecognitionModule>& module : recognitionModules_) {
        // The comparison is strict, so on equal confidence the module added first wins.
        if (module->confidence() > best->confidence())
            best = module;
    }
    // A missing transcript and an empty one are treated alike, whatever the confidence.
    if (fallbackBlock_ && shouldFallBack_ && best->processedText().value_or("").empty()) {
        fallbackBlock_();
        return;
    }
    // The values are copied out and the list is emptied before the delegate runs, so a late answer
    // cannot report a second time.
    const std::optional<std::string> text = best->processedText();
    const float confidence = best->confidence();
    const std::string language = best->languageCode();
    recognitionModules_.clear();
    notifyDelegate(text, confidence, language);
}

void SpeechToTextModule::didReceiveProgress(long value, long maximumValue)
{
    if (SpeechToTextModuleDelegate* listener = delegate())
        listener->didReceiveProgress(value, maximumValue);
}

void SpeechToTextModule::notifyDelegate(const std::optional<std::string>& text, float confidence,
                                        const std::string& language)
{
    try {
        // The delegate is read again for the second call because the first may have removed it. A
        // std::exception from the first call is logged below and skips the second call as well.
        if (SpeechToTextModuleDelegate* listener = delegate())
            listener->didRecognizeResponseWithConfidence(text, confidence, language);
        const std::optional<std::string> copy = text;
        fallbackBlock_ = nullptr;
        if (SpeechToTextModuleDelegate* listener = delegate())
            listener->didRecognizeResponse(copy);
    } catch (const std::exception& exception) {
        PLAIN_LOG("Speech Library Exception : %s", exception.what());
    }
}

void SpeechToTextModule::alertViewDidDismissWithButtonIndex(int index)
{
    alertShown_ = false;
    // Index 0 ends the recording and sends it to recognition; another index only hides the alert.
    if (recording() && index == 0)
        stopRecording(true);
}

void SpeechToTextModule::sineWaveDoneAction()
{
    if (recording())
        stopRecording(true);
}

}  // namespace quorva
