/*
 * Turns WAV or MP3 sound into interleaved floats. Both entry points try the WAV reader first and
 * fall back to libmpg123, one opening the path and the other feeding the bytes in memory; from
 * there they share the same read loop. Failures leave through one helper that fills in the
 * optional reason. The signature test at the end stands apart and decodes nothing.
 */
#include "Frameworks/media/AudioFileDecoder.h"

#include "External/audiokit/output/Wav.h"

#include <mpg123.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>

namespace media {

namespace {

std::optional<DecodedAudio> fail(std::string* error, std::string reason)
{
    if (error)
        *error = std::move(reason);
    return std::nullopt;
}

// Lets the smart pointer close and free the handle on every return path, including the failed
// opens.
struct HandleDelete {
    void operator()(mpg123_handle* handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

using Handle = std::unique_ptr<mpg123_handle, HandleDelete>;

// A decoder that gives floats whatever the stream holds, so the output needs
// no conversion; null when the library cannot start.
Handle newDecoder()
{
    // A static local runs the library's setup once, even when several threads ask for their first
    // decoder together, and remembers the result for later calls.
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised)
        return nullptr;
    int status = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &status));
    if (!handle)
        return nullptr;
    // The handle's accepted formats are cleared first, so that only the float ones added below
    // remain; the read loop depends on this when it treats the buffer as floats.
    mpg123_format_none(handle.get());
    for (const long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle.get(), rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    return handle;
}

// Reads the opened stream to its end (a fed stream ends when it needs more).
std::optional<DecodedAudio> readStream(mpg123_handle* handle, const std::string& name, std::string* error)
{
    DecodedAudio audio;
    std::array<unsigned char, 16384> buffer{};
    for (;;) {
        std::size_t done = 0;
        const int status = mpg123_read(handle, buffer.data(), buffer.size(), &done);
        const auto* samples = reinterpret_cast<const float*>(buffer.data());
        // The samples are taken before the status is looked at, because a read that ends the
        // stream may still deliver some. The count is in bytes: a full buffer of 16384 bytes is
        // 4096 floats.
        audio.samples.insert(audio.samples.end(), samples, samples + done / sizeof(float));
        // This status announces the format rather than an error; the rate and channel count are
        // stored here and reading goes on.
        if (status == MPG123_NEW_FORMAT) {
            long rate = 0;
            int encoding = 0;
            mpg123_getformat(handle, &rate, &audio.channels, &encoding);
            audio.rate = static_cast<int>(rate);
            continue;
        }
        if (status == MPG123_DONE || status == MPG123_NEED_MORE)
            break;
        if (status != MPG123_OK)
            return fail(error, name + ": " + mpg123_strerror(handle));
    }
    // A stream can end without an error and still have produced nothing, so success needs samples
    // and a known format.
    if (audio.samples.empty() || audio.rate <= 0 || audio.channels <= 0)
        return fail(error, name + " holds no sound");
    return audio;
}

std::optional<DecodedAudio> decodeMP3(const std::string& path, std::string* error)
{
    Handle handle = newDecoder();
    if (!handle)
        return fail(error, "the MP3 decoder cannot start");
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK)
        return fail(error, "cannot open " + path);
    return readStream(handle.get(), path, error);
}

}  // namespace

std::optional<DecodedAudio> decodeAudioFile(const std::string& path, std::string* error)
{
    if (!std::filesystem::is_regular_file(path))
        return fail(error, "no file at " + path);
    audiokit::WavSamples wav = audiokit::ReadWav(path);
    if (wav.ok)
        return DecodedAudio{wav.rate, wav.channels, std::move(wav.samples)};
    return decodeMP3(path, error);
}

std::optional<DecodedAudio> decodeAudioData(std::span<const std::uint8_t> bytes, std::string* error)
{
    audiokit::WavSamples wav = audiokit::decodeWav(bytes);
    if (wav.ok)
        return DecodedAudio{wav.rate, wav.channels, std::move(wav.samples)};
    Handle handle = newDecoder();
    if (!handle)
        return fail(error, "the MP3 decoder cannot start");
    // Feed mode has to be opened before bytes can be given to it. All of them go in at once, so a
    // later request for more means the clip is over.
    if (mpg123_open_feed(handle.get()) != MPG123_OK ||
        mpg123_feed(handle.get(), bytes.data(), bytes.size()) != MPG123_OK)
        return fail(error, "the clip cannot be read");
    return readStream(handle.get(), "the clip", error);
}

bool isAudioData(std::span<const std::uint8_t> bytes)
{
    const auto startsWith = [&](std::string_view magic, std::size_t at = 0) {
        return bytes.size() >= at + magic.size() &&
               std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
    };
    // An MPEG frame starts with eleven set bits: FF FB passes since FB & E0 is E0, while FF D8,
    // the start of a JPEG, gives C0 and fails.
    const bool mpegFrame = bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0;
    return (startsWith("RIFF") && startsWith("WAVE", 8)) || startsWith("ID3") || mpegFrame;
}

}  // namespace media
