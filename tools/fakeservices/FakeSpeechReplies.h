#pragma once
// The local speech services: recognition of the app's Speex uploads (decoded
// with libspeex, recognised with pocketsphinx and its US English model), the
// key endpoint, and text-to-speech with espeak-ng writing WAV.

#include "tools/fakeservices/FakeServiceReplies.h"

#include <string>

namespace quorva::fakeservices {

// The key the fake key endpoint hands out (the form of a real one).
inline constexpr const char* kFakeSpeechKey = "fake-speech-key-00000000000000000000001";

// What the recogniser heard in a Speex packet upload; "" when nothing.
struct Recognised {
    std::string transcript;
    float confidence = 0;
};
Recognised recognise(const std::string& speexPackets);

// Version 2's reply: the empty result line, then the transcript; a request
// without a key is refused as the real service does.
FakeReply recognitionReplyV2(const std::string& speexPackets, const std::string& key);
FakeReply recognitionReplyV1(const std::string& speexPackets);
FakeReply speechKeyReply();
// The text spoken as a WAV clip; an error reply when espeak-ng cannot run.
FakeReply textToSpeechReply(const std::string& text, const std::string& language);

}  // namespace quorva::fakeservices
