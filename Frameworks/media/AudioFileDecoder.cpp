#include "Frameworks/media/AudioFileDecoder.h"

#include "External/audiokit/output/Wav.h"

#include <mpg123.h>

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

struct HandleDelete {
    void operator()(mpg123_handle* handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

std::optional<DecodedAudio> decodeMP3(const std::string& path, std::string* error)
{
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised)
        return fail(error, "the MP3 decoder cannot start");
    int status = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleDelete> handle(mpg123_new(nullptr, &status));
    if (!handle)
        return fail(error, "the MP3 decoder cannot start");
    // Float output whatever the stream holds, so the output needs no conversion.
    mpg123_format_none(handle.get());
    for (const long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle.get(), rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK)
        return fail(error, "cannot open " + path);
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK)
        return fail(error, path + " is not an MP3 file");

    DecodedAudio audio{static_cast<int>(rate), channels, {}};
    std::array<unsigned char, 16384> buffer{};
    for (;;) {
        std::size_t done = 0;
        status = mpg123_read(handle.get(), buffer.data(), buffer.size(), &done);
        const auto* samples = reinterpret_cast<const float*>(buffer.data());
        audio.samples.insert(audio.samples.end(), samples, samples + done / sizeof(float));
        if (status == MPG123_DONE)
            break;
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
            return fail(error, path + ": " + mpg123_strerror(handle.get()));
    }
    if (audio.samples.empty())
        return fail(error, path + " holds no sound");
    return audio;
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

}  // namespace media
