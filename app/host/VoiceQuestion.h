#pragma once
// The terminal host's voice: a question recorded in a WAV file is recognised
// as the microphone's would be, and the answers are spoken into WAV (or MP3)
// files next to it, one per piece, that a person can play.

#include "app/speech/TTSEngine.h"

#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace quorva {

// Records the file through the recorder and recognises it; nullopt, with the
// reason in error, when the file cannot be read or nothing was understood.
// Waits on the main run loop.
std::optional<std::string> recogniseVoiceFile(const std::string& wavPath, std::string& error);

// Speaks texts one after the other into "<stem>-answer-<n>.wav" files.
class VoiceAnswers final : public ITTSCompletionDelegate {
public:
    VoiceAnswers(std::string stem, std::FILE* out) : stem_(std::move(stem)), out_(out) {}

    void speak(const std::string& text);
    // Whether a text is still being fetched.
    bool busy() const { return engine_ != nullptr; }
    void didReceiveResponseFromTTS(const std::optional<foundation::Data>& clip) override;

private:
    void speakNext();

    const std::string stem_;
    std::FILE* out_;
    std::deque<std::string> waiting_;
    std::unique_ptr<TTSEngine> engine_;
    int expected_ = 0;
    int received_ = 0;
    int written_ = 0;
};

}  // namespace quorva
