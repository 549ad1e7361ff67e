#pragma once
// Records one spoken question: 16 kHz audio from the input queue, compressed
// on the fly into Speex packets, stopped by itself once the speaker has been
// quiet for 19 meter ticks (0.95 s) after speech was heard, then handed to the
// recognition modules; the best transcript goes to the delegate on the main
// thread. A recorder serves one question: once it has handed a recording over
// it never records again, so callers make a fresh one per question.
//
// Main thread only, apart from the input callback, which runs on the queue's
// thread and touches nothing but the encoder and the encoded recording.
// Log lines are plain.

#include "Frameworks/media/AudioInputQueue.h"
#include "Frameworks/media/SpeexPacketEncoder.h"
#include "Frameworks/foundation/Timer.h"
#include "Frameworks/foundation/Value.h"
#include "app/speech/LanguageRecognitionModule.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorva {

class SpeechToTextModuleDelegate {
public:
    virtual ~SpeechToTextModuleDelegate() = default;
    virtual void speechStartRecording() = 0;
    virtual void speechStopRecording() = 0;
    // Every meter tick while recording; 0.01 to 1.
    virtual void didUpdateAudioLevel(float /*level*/) {}
    // The recording was handed to recognition.
    virtual void showLoadingView() {}
    // A transcript is ready (nil or empty when nothing was understood); sent
    // before didRecognizeResponse.
    virtual void didRecognizeResponseWithConfidence(const std::optional<std::string>& /*text*/, float /*confidence*/,
                                                    const std::string& /*language*/)
    {
    }
    virtual void didRecognizeResponse(const std::optional<std::string>& /*text*/) {}
    virtual void didReceiveProgress(long /*value*/, long /*maximumValue*/) {}
    // The recording could not start (no capture device); sent instead of
    // speechStartRecording, with a sentence saying why.
    virtual void requestFailedWithError(const std::string& /*error*/) {}
};

class SpeechToTextModule final : public LanguageRecognitionModuleDelegate {
public:
    static constexpr float kSilenceDecibels = -30;
    static constexpr int kSilentTicksBeforeStop = 18;  // the stop comes on the tick after
    static constexpr double kMeterInterval = 0.05;
    static constexpr std::size_t kVolumeDataPoints = 10;
    static constexpr float kQuietestLevel = 0.01f;
    static constexpr std::uint32_t kBufferByteSize = 16000;  // half a second

    // No recognition module: records only.
    SpeechToTextModule();
    // One module for the locale and service version (1: version-2 client, 0:
    // version-1 client with the version-2 client as fallback).
    SpeechToTextModule(const std::string& locale, bool gui, int version);
    // Two modules of one version, one per locale; the more confident wins.
    SpeechToTextModule(const std::string& locale, const std::string& secondLocale, int version);
    ~SpeechToTextModule() override;
    SpeechToTextModule(const SpeechToTextModule&) = delete;
    SpeechToTextModule& operator=(const SpeechToTextModule&) = delete;

    void beginRecording();
    void stopRecording(bool startRecognition);
    bool recording() const { return isRunning_.load(); }
    bool processing() const { return processing_; }

    // One meter tick from the input queue's levels.
    void checkMeter();
    // One meter tick from the given levels, linear and in decibels.
    void meterTick(media::AudioLevel linear, media::AudioLevel decibels);
    void cleanUpProcessingThread();

    void languageRecognitionModuleDidProcessSpeech(LanguageRecognitionModule& module) override;
    void didReceiveProgress(long value, long maximumValue) override;
    void notifyDelegate(const std::optional<std::string>& text, float confidence, const std::string& language);

    // The "Speak now!" alert: shown while recording when made with gui; its
    // "Done" button is index 0.
    bool isShowingAlert() const { return alertShown_; }
    void alertViewDidDismissWithButtonIndex(int index);
    void sineWaveDoneAction();

    SpeechToTextModuleDelegate* delegate() const { return delegate_.load(); }
    void setDelegate(SpeechToTextModuleDelegate* delegate) { delegate_.store(delegate); }
    const std::vector<std::shared_ptr<LanguageRecognitionModule>>& recognitionModules() const
    {
        return recognitionModules_;
    }
    const foundation::Data& myRecordedData() const { return myRecordedData_; }
    const std::deque<float>& volumeDataPoints() const { return volumeDataPoints_; }

private:
    void reset();
    void encodeBuffer(media::AudioInputQueue& queue, media::AudioQueueBuffer& buffer, std::uint32_t packets);
    void stopMeterTimer();
    void addModule(int version, const std::string& locale);

    std::recursive_mutex lock_;
    bool alertShown_ = false;
    std::unique_ptr<media::AudioInputQueue> queue_;
    media::SpeexPacketEncoder encoder_;
    std::atomic<bool> isRunning_{false};
    std::atomic<std::int64_t> currentPacket_{0};
    foundation::Data encodedSpeexData_;
    bool shouldShowAlert_ = false;
    bool detectedSpeech_ = false;
    int samplesBelowSilence_ = 0;
    std::shared_ptr<foundation::Timer> meterTimer_;
    bool processing_ = false;
    std::deque<float> volumeDataPoints_;
    bool shouldFallBack_ = false;
    std::atomic<SpeechToTextModuleDelegate*> delegate_{nullptr};
    std::vector<std::shared_ptr<LanguageRecognitionModule>> recognitionModules_;
    foundation::Data myRecordedData_;
    std::function<void()> fallbackBlock_;
};

}  // namespace quorva
