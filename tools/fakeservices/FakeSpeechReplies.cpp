/*
 * Turns Speex uploads into transcripts and text into WAV clips, each wrapped in a FakeReply. An
 * upload is decoded to 16-bit samples and run through one shared pocketsphinx decoder, and the
 * result is written as JSON in either version's shape. Speech goes the other way through a
 * temporary folder: the text is written to a file, espeak-ng runs as a child process, its WAV is
 * read back and the folder is removed. A recogniser that cannot load shows up as empty
 * transcripts, a failed voice as an error reply.
 */
#include "tools/fakeservices/FakeSpeechReplies.h"

#include <pocketsphinx.h>
#include <speex/speex.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

extern char** environ;

namespace quorva::fakeservices {

namespace {

constexpr const char* kModelDir = "/usr/share/pocketsphinx/model/en-us";

// Each packet is led by one byte giving its length, so at most 255. A first byte of 70 puts the
// packet at offsets 1 to 70 and the next length byte at 71. One decoder serves the whole upload
// because Speex carries state from frame to frame. A torn or undecodable packet ends the loop, and
// the samples before it are kept.
std::vector<std::int16_t> decodeSpeexPackets(const std::string& packets)
{
    // Wideband mode yields 16 kHz samples, the rate the recogniser's default settings expect.
    void* decoder = speex_decoder_init(speex_lib_get_mode(SPEEX_MODEID_WB));
    int frameSize = 0;
    speex_decoder_ctl(decoder, SPEEX_GET_FRAME_SIZE, &frameSize);
    SpeexBits bits;
    speex_bits_init(&bits);
    std::vector<std::int16_t> samples;
    std::vector<std::int16_t> frame(static_cast<std::size_t>(frameSize));
    for (std::size_t offset = 0; offset < packets.size();) {
        // Without the cast, a length above 127 would be negative where char is signed and become a
        // huge size_t.
        const std::size_t length = static_cast<unsigned char>(packets[offset]);
        if (offset + 1 + length > packets.size())
            break;  // a torn last packet
        std::string packet = packets.substr(offset + 1, length);
        speex_bits_read_from(&bits, packet.data(), static_cast<int>(length));
        if (speex_decode_int(decoder, &bits, frame.data()) != 0)
            break;
        samples.insert(samples.end(), frame.begin(), frame.end());
        offset += 1 + length;
    }
    speex_bits_destroy(&bits);
    speex_decoder_destroy(decoder);
    return samples;
}

// One recogniser for the process: loading the model takes a while.
class Recogniser {
public:
    static Recogniser& shared()
    {
        // Built on the first recognition, not at startup; C++ makes concurrent first callers wait
        // for the one construction.
        static Recogniser recogniser;
        return recogniser;
    }

    Recognised recognise(const std::vector<std::int16_t>& samples)
    {
        // The decoder holds one utterance at a time, so the lock spans everything from its start
        // to copying out the hypothesis, whose text belongs to the decoder.
        std::lock_guard lock(mutex_);
        if (!decoder_ || samples.empty())
            return {};
        ps_start_utt(decoder_);
        // The size counts samples, not bytes. The last two flags ask for the search to run now and
        // say that this is the whole utterance.
        ps_process_raw(decoder_, samples.data(), samples.size(), FALSE, TRUE);
        ps_end_utt(decoder_);
        int32 score = 0;
        const char* hypothesis = ps_get_hyp(decoder_, &score);
        if (!hypothesis)
            return {};
        // ps_get_prob gives a logarithm in the decoder's own base; logmath_exp turns it into a
        // plain probability, so a log of 0 becomes 1.0.
        const double probability = logmath_exp(ps_get_logmath(decoder_), ps_get_prob(decoder_));
        return {hypothesis, static_cast<float>(std::clamp(probability, 0.0, 1.0))};
    }

private:
    // If the configuration or model cannot be loaded, decoder_ stays null and recognise() returns
    // an empty result from then on; the message appears once, as there is one instance.
    Recogniser()
    {
        const std::string model = kModelDir;
        config_ = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", (model + "/en-us").c_str(), "-lm",
                              (model + "/en-us.lm.bin").c_str(), "-dict", (model + "/cmudict-en-us.dict").c_str(),
                              "-logfn", "/dev/null", nullptr);
        if (config_)
            decoder_ = ps_init(config_);
        if (!decoder_)
            std::fprintf(stderr, "quorva-fake-services: no speech recogniser (is pocketsphinx-en-us installed?)\n");
    }

    std::mutex mutex_;
    cmd_ln_t* config_ = nullptr;
    ps_decoder_t* decoder_ = nullptr;
};

std::string jsonEscaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// espeak-ng's voice for a language code such as "en-US"; anything that is not
// a plain code speaks US English.
std::string voiceFor(const std::string& language)
{
    // "en-US" passes and becomes "en-us"; "en_US" fails on the underscore and an empty code on its
    // length, so both fall back.
    const bool plain = !language.empty() && language.size() <= 10 &&
                       std::all_of(language.begin(), language.end(), [](unsigned char c) {
                           return std::isalpha(c) || c == '-';
                       });
    std::string voice = plain ? language : "en-us";
    std::transform(voice.begin(), voice.end(), voice.begin(), [](unsigned char c) { return std::tolower(c); });
    return voice;
}

// Runs espeak-ng without a shell; the text goes through a file, so nothing in
// it can become an option.
bool speakToFile(const std::string& text, const std::string& voice, const std::string& textPath,
                 const std::string& wavPath)
{
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // child opens it.
    std::ofstream(textPath) << text;
    std::vector<std::string> arguments = {"espeak-ng", "-v", voice, "-w", wavPath, "-f", textPath};
    // These pointers lead into the strings of arguments, which must stay unchanged until the
    // spawn; the list has to end in a null pointer.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // Waiting also reaps the child. Only a normal exit with status 0 counts as a clip written.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

Recognised recognise(const std::string& speexPackets)
{
    return Recogniser::shared().recognise(decodeSpeexPackets(speexPackets));
}

FakeReply recognitionReplyV2(const std::string& speexPackets, const std::string& key)
{
    // Any non-empty key is accepted, and the refusal comes before the costly recognition.
    if (key.empty())
        return {403, "text/html", "<html><body>Your client does not have permission to get URL</body></html>"};
    // The body is one JSON object per line; when nothing is heard, this line is all the client
    // gets.
    std::string body = "{\"result\":[]}\n";
    const Recognised heard = recognise(speexPackets);
    if (!heard.transcript.empty()) {
        std::ostringstream line;
        line << "{\"result\":[{\"alternative\":[{\"transcript\":\"" << jsonEscaped(heard.transcript)
             << "\",\"confidence\":" << heard.confidence << "}],\"final\":true}],\"result_index\":0}\n";
        body += line.str();
    }
    return {200, "application/json; charset=utf-8", body};
}

// A single object here, with status 0 even when nothing was heard: the hypotheses array is then
// empty.
FakeReply recognitionReplyV1(const std::string& speexPackets)
{
    const Recognised heard = recognise(speexPackets);
    std::ostringstream body;
    body << "{\"status\":0,\"id\":\"fake\",\"hypotheses\":[";
    if (!heard.transcript.empty())
        body << "{\"utterance\":\"" << jsonEscaped(heard.transcript) << "\",\"confidence\":" << heard.confidence << "}";
    body << "]}";
    return {200, "application/json; charset=utf-8", body.str()};
}

FakeReply speechKeyReply()
{
    return {200, "text/plain", kFakeSpeechKey};
}

FakeReply textToSpeechReply(const std::string& text, const std::string& language)
{
    std::string folder = (std::filesystem::temp_directory_path() / "quorva-tts-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so folder names the new directory
    // afterwards. Each request gets its own, which keeps simultaneous clips apart.
    if (!mkdtemp(folder.data()))
        return {500, "text/plain", "no room to speak"};
    const std::string wavPath = folder + "/speech.wav";
    // The failure reply stands unless speakToFile() succeeds, whatever the cause of the failure.
    FakeReply reply{500, "text/plain", "espeak-ng is not installed"};
    if (speakToFile(text, voiceFor(language), folder + "/text.txt", wavPath)) {
        std::ifstream wav(wavPath, std::ios::binary);
        std::ostringstream bytes;
        bytes << wav.rdbuf();
        reply = {200, "audio/wav", bytes.str()};
    }
    // The clip is already in memory, so the folder can go on success and failure alike; the
    // error_code form keeps a failed removal from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return reply;
}

}  // namespace quorva::fakeservices
