#pragma once
// Test microphones that behave alike on machines with or without a capture
// device: one that hears a second of silence, then nothing (the recorder
// runs and hears no words), and one that cannot be opened.

#include "External/audiokit/output/Wav.h"
#include "Frameworks/media/AudioInputQueue.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorva::test {

class SilentMicrophone {
public:
    SilentMicrophone()
    {
        const std::string path = folder_.file("silence.wav");
        const std::vector<float> silence(media::AudioInputQueue::kSampleRate, 0.0f);
        if (!audiokit::WriteWav(path, silence, 1, media::AudioInputQueue::kSampleRate, audiokit::SampleEncoding::Pcm16))
            ADD_FAILURE() << "cannot write " << path;
        media::AudioInputQueue::setCaptureSource(path, false);
    }
    ~SilentMicrophone() { media::AudioInputQueue::setCaptureSource(""); }
    SilentMicrophone(const SilentMicrophone&) = delete;
    SilentMicrophone& operator=(const SilentMicrophone&) = delete;

private:
    TemporaryDirectory folder_;
};

class MissingMicrophone {
public:
    MissingMicrophone() { media::AudioInputQueue::setCaptureSource("/nonexistent/voice.wav"); }
    ~MissingMicrophone() { media::AudioInputQueue::setCaptureSource(""); }
    MissingMicrophone(const MissingMicrophone&) = delete;
    MissingMicrophone& operator=(const MissingMicrophone&) = delete;
};

}  // namespace quorva::test
