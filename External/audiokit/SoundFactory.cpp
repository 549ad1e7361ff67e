#include "External/audiokit/SoundFactory.h"

#include "External/audiokit/Sanitize.h"
#include "External/audiokit/Sound.h"
#include "External/audiokit/SoundData.h"

#include <fstream>

namespace audiokit {
namespace {

constexpr std::uint64_t kMaxUserBytes = 1ull << 31;

Result readFileRange(const char* name, const CreateSoundInfo* info, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    if (!in) return ErrFileNotFound;
    const auto size = static_cast<std::uint64_t>(in.tellg());
    const std::uint64_t offset = info ? info->fileOffset : 0;
    if (offset > size) return ErrInvalidParameter;
    std::uint64_t length = size - offset;
    if (info && info->length) {
        if (info->length > length) return ErrInvalidParameter;
        length = info->length;
    }
    bytes.resize(length);
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
    return in ? Ok : ErrCorruptData;
}

// The caller's file callbacks: 54 from open or read fails the creation, 22
// ends the data.
Result readThroughCallbacks(const char* name, const CreateSoundInfo& info, std::vector<std::uint8_t>& bytes) {
    unsigned size = 0;
    void* file = nullptr;
    void* userData = info.userData;
    Result r = info.fileOpen(name, 0, &size, &file, &userData);
    if (r != Ok) return r;
    if (info.fileOffset && info.fileSeek && info.fileSeek(file, info.fileOffset, userData) != Ok) {
        if (info.fileClose) info.fileClose(file, userData);
        return ErrSeekFailed;
    }
    std::vector<std::uint8_t> chunk(16384);
    for (;;) {
        unsigned got = 0;
        r = info.fileRead(file, chunk.data(), static_cast<unsigned>(chunk.size()), &got, userData);
        got = std::min<unsigned>(got, static_cast<unsigned>(chunk.size()));
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
        if (r == ErrEndOfFile || (r == Ok && got == 0)) break;
        if (r != Ok) break;
    }
    if (info.fileClose) info.fileClose(file, userData);
    return r == ErrEndOfFile || r == Ok ? Ok : r;
}

Result buildUserSound(std::uint32_t mode, const CreateSoundInfo& info, std::shared_ptr<SoundState>& sound) {
    if (info.channels <= 0 || info.channels > 16 || info.defaultFrequency <= 0 || info.format < FormatPcm8 ||
        info.format > FormatPcmFloat || info.length == 0 || info.length > kMaxUserBytes)
        return ErrInvalidParameter;
    sound->type = SoundTypeUser;
    sound->format = info.format;
    sound->channels = info.channels;
    sound->bits = bytesPerKitSample(info.format) * 8;
    sound->defaultFrequency = static_cast<float>(info.defaultFrequency);
    sound->frames = info.length / (static_cast<std::uint64_t>(info.channels) * bytesPerKitSample(info.format));
    sound->pcmRead = info.pcmRead;
    sound->pcmSetPosition = info.pcmSetPosition;
    sound->stream = (mode & mode::CreateStream) != 0;
    if (sound->stream) return Ok;  // pulled while it plays
    sound->pcm.assign(sound->frames * info.channels, 0.0f);
    if (!sound->storesFloats()) sound->stored.assign(sound->frames * info.channels * bytesPerKitSample(info.format), 0);
    // A sample is filled once; a block the callback leaves unwritten stays silent.
    if (info.pcmRead) info.pcmRead(Sound(sound->self), sound->storedBytes(), static_cast<unsigned>(sound->storedSize()));
    if (!sound->storesFloats())
        decodeKitSamples(sound->stored.data(), sound->format, sound->pcm.size(), sound->pcm.data());
    sanitize(sound->pcm.data(), sound->pcm.size());
    return Ok;
}

Result buildFileStream(const char* name, const CreateSoundInfo& info, std::shared_ptr<SoundState>& sound) {
    std::unique_ptr<FileStream> stream;
    if (const Result r = FileStream::open(name, info, stream); r != Ok) return r;
    const IncrementalDecoder& decoder = stream->decoder();
    sound->type = decoder.type;
    sound->format = FormatPcmFloat;
    sound->bits = 32;
    sound->channels = decoder.channels;
    sound->defaultFrequency = static_cast<float>(decoder.rate);
    sound->frames = decoder.frames;
    sound->stream = true;
    sound->fileStream = std::move(stream);
    return Ok;
}

}  // namespace

Result buildSound(const char* nameOrData, std::uint32_t mode, const CreateSoundInfo* info,
                  std::shared_ptr<SoundState>& sound) {
    if (info && info->size != static_cast<std::int32_t>(sizeof(CreateSoundInfo))) return ErrInvalidParameter;
    if (!(mode & (mode::LoopOff | mode::LoopNormal))) mode |= mode::LoopOff;
    sound->mode = mode;
    sound->userData = info ? info->userData : nullptr;
    if (mode & mode::OpenUser) return info ? buildUserSound(mode, *info, sound) : ErrInvalidParameter;
    if (!nameOrData) return ErrInvalidParameter;

    if ((mode & mode::CreateStream) && info && info->fileOpen && info->fileRead) {
        const Result r = buildFileStream(nameOrData, *info, sound);
        if (r != ErrUnsupportedFormat) return r;
        // Formats no streaming decoder takes are read whole below.
    }

    std::vector<std::uint8_t> bytes;
    Result r;
    if (mode & mode::OpenMemory) {
        if (!info || info->length == 0) return ErrInvalidParameter;
        const auto* data = reinterpret_cast<const std::uint8_t*>(nameOrData);
        bytes.assign(data + (info->fileOffset), data + info->fileOffset + info->length);
        r = Ok;
    } else if (info && info->fileOpen && info->fileRead) {
        r = readThroughCallbacks(nameOrData, *info, bytes);
    } else {
        r = readFileRange(nameOrData, info, bytes);
    }
    if (r != Ok) return r;

    DecodedAudio decoded;
    const int type = (mode & mode::OpenRaw) ? SoundTypeRaw : (info ? info->suggestedSoundType : SoundTypeUnknown);
    r = decodeAudio(bytes, type, (mode & mode::MpegSearch) != 0, info, decoded);
    if (r != Ok) return r;
    if (decoded.frames == 0) return ErrCorruptData;
    sound->type = decoded.type;
    sound->format = decoded.format;
    sound->channels = decoded.channels;
    sound->bits = bytesPerKitSample(decoded.format) * 8;
    sound->defaultFrequency = static_cast<float>(decoded.rate);
    sound->frames = decoded.frames;
    sound->stream = (mode & mode::CreateStream) != 0;
    if (sound->stream || (mode & mode::CreateCompressedSample)) sound->encodedBytes = bytes.size();
    if (!decoded.floats.empty()) {
        sound->pcm = std::move(decoded.floats);
    } else {
        sound->pcm.resize(sound->frames * static_cast<std::uint64_t>(sound->channels));
        decodeKitSamples(decoded.stored.data(), sound->format, sound->pcm.size(), sound->pcm.data());
        if (!sound->storesFloats()) sound->stored = std::move(decoded.stored);
    }
    if (sound->storesFloats()) sanitize(sound->pcm.data(), sound->pcm.size());
    return Ok;
}

}  // namespace audiokit
