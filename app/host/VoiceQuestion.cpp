/*
 * Feeds a recorded question through the speech recorder and writes the spoken answers out as sound
 * files. Recognition makes the file the capture source, then blocks its caller on the main run
 * loop until a transcript arrives or time runs out. Speaking is a queue with one engine held at a
 * time: its clips are counted against the number it announced, and the last clip or a missing one
 * lets the next text start.
 */
#include "app/host/VoiceQuestion.h"

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/media/AudioFileDecoder.h"
#include "app/speech/SpeechToTextModule.h"
#include "app/speech/TTSFactory.h"

#include <algorithm>
#include <fstream>

namespace quorva {

namespace {

// How long past the end of the file the recorder may take to notice the
// speaker stopped, and the longest wait for the transcript.
constexpr foundation::TimeInterval kSilenceAfterFile = 2;
constexpr foundation::TimeInterval kLongestRecognition = 30;

class TranscriptCatcher final : public SpeechToTextModuleDelegate {
public:
    void speechStartRecording() override {}
    void speechStopRecording() override {}
    void didRecognizeResponse(const std::optional<std::string>& text) override
    {
        transcript = text;
        // Kept apart from the transcript, because a result without text must end the wait too.
        done = true;
    }
    std::optional<std::string> transcript;
    bool done = false;
};

}  // namespace

std::optional<std::string> recogniseVoiceFile(const std::string& wavPath, std::string& error)
{
    const std::optional<media::DecodedAudio> audio = media::decodeAudioFile(wavPath, &error);
    if (!audio)
        return std::nullopt;
    // The samples of all channels are counted together: 96000 samples in 2 channels at 16000 a
    // second are 3 seconds, so the recorder gets at most 5.
    const double seconds = static_cast<double>(audio->samples.size()) / audio->channels / audio->rate;
    media::AudioInputQueue::setCaptureSource(wavPath);
    TranscriptCatcher catcher;
    SpeechToTextModule recorder("en-US", false, 1);
    recorder.setDelegate(&catcher);
    recorder.beginRecording();
    foundation::RunLoop::main().runUntil([&] { return !recorder.recording(); }, seconds + kSilenceAfterFile);
    // A file without speech never ends the recording by itself.
    recorder.stopRecording(true);
    foundation::RunLoop::main().runUntil([&] { return catcher.done; }, kLongestRecognition);
    // The catcher lives in this stack frame, so the recorder must let go of it before the return.
    recorder.setDelegate(nullptr);
    media::AudioInputQueue::setCaptureSource("");
    if (!catcher.transcript || catcher.transcript->empty()) {
        error = "nothing was understood in " + wavPath;
        return std::nullopt;
    }
    return catcher.transcript;
}

void VoiceAnswers::speak(const std::string& text)
{
    waiting_.push_back(text);
    if (!engine_)
        speakNext();
}

void VoiceAnswers::speakNext()
{
    while (!engine_ && !waiting_.empty()) {
        const std::string text = waiting_.front();
        waiting_.pop_front();
        engine_ = TTSFactory::TTSEngineWithResponseHandler(this, std::nullopt);
        if (!engine_) {
            std::fprintf(out_, "(offline: \"%s\" is not spoken)\n", text.c_str());
            return;
        }
        received_ = 0;
        expected_ = engine_->convertTextToSpeech(text);
    }
}

void VoiceAnswers::didReceiveResponseFromTTS(const std::optional<foundation::Data>& clip)
{
    ++received_;
    if (clip) {
        // Four bytes or fewer cannot be compared with the mark and are named .mp3.
        const bool wav = clip->size() > 4 && std::equal(clip->begin(), clip->begin() + 4, "RIFF");
        const std::string path = stem_ + "-answer-" + std::to_string(++written_) + (wav ? ".wav" : ".mp3");
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(clip->data()), static_cast<std::streamsize>(clip->size()));
        std::fprintf(out_, "Spoken: %s\n", file ? path.c_str() : ("(cannot write " + path + ")").c_str());
    } else {
        std::fprintf(out_, "(the voice service gave no speech)\n");
    }
    // With three clips expected, the first two leave the engine in place and the third releases
    // it. A missing clip ends the text at once, whatever is still due.
    if (!clip || received_ >= expected_) {
        // Dropped after this call returns: the engine is still on the stack.
        foundation::RunLoop::main().post([engine = std::shared_ptr<TTSEngine>(std::move(engine_))] {});
        // The move above left engine_ empty, which is what lets the next text start.
        speakNext();
    }
}

}  // namespace quorva
