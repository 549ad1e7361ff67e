/*
 * Fills a SoundState from one of four origins: the caller's sample callback, memory, the caller's
 * file functions or a file. buildSound is the way in; it settles the mode, sends user sounds to
 * buildUserSound, and otherwise opens a ByteSource and tries buildStream or buildCompressedSample
 * if the mode asks for them. When either answers ErrUnsupportedFormat, the source is made afresh,
 * read whole and decoded to floats. The caller supplies the SoundState, and a failed build can
 * leave it partly filled.
 */
#include "External/audiokit/SoundFactory.h"

#include "External/audiokit/ByteSource.h"
#include "External/audiokit/Sanitize.h"
#include "External/audiokit/Sound.h"
#include "External/audiokit/SoundData.h"


namespace audiokit {
namespace {

// Limits a user sound's length to 2 GiB before buffers are sized from it; the floats for 8-bit
// samples take four times the stored size.
constexpr std::uint64_t kMaxUserBytes = 1ull << 31;

// The sound's bytes: memory as given (a stream references it, a sample takes
// a copy), the caller's file callbacks, or a range of a file.
Result makeSource(const char* nameOrData, std::uint32_t mode, const CreateSoundInfo* info,
                  std::unique_ptr<ByteSource>& out) {
    if (mode & mode::OpenMemory) {
        // In this mode nameOrData points at the data itself, so the length has to come from info.
        if (!info || info->length == 0) return ErrInvalidParameter;
        // The length counts from fileOffset, not from the start of the memory.
        out = memorySource(reinterpret_cast<const std::uint8_t*>(nameOrData) + info->fileOffset, info->length);
        return Ok;
    }
    // Both functions are required; with only one of them set, nameOrData is taken as a file name.
    if (info && info->fileOpen && info->fileRead) {
        out = callbackSource(nameOrData, *info);
        return Ok;
    }
    return fileSource(nameOrData, info ? info->fileOffset : 0, info ? info->length : 0, out);
}

// Everything the source holds: 54 from the open or a read fails, 22 ends the data.
Result readAll(ByteSource& source, std::vector<std::uint8_t>& bytes) {
    if (const Result r = source.open(); r != Ok) return r;
    // The size only serves as a hint for the reservation, and 0 skips it; the loop below finds the
    // real end.
    if (source.size()) bytes.reserve(static_cast<std::size_t>(source.size()));
    std::vector<std::uint8_t> chunk(65536);
    for (;;) {
        unsigned got = 0;
        const Result r = source.read(chunk.data(), static_cast<unsigned>(chunk.size()), &got);
        // Appended before the result is looked at, so bytes that arrive together with ErrEndOfFile
        // are kept.
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
        // A successful read of no bytes also counts as the end, otherwise such a source would keep
        // the loop running forever.
        if (r == ErrEndOfFile || (r == Ok && got == 0)) return Ok;
        if (r != Ok) return r;
    }
}

Result buildUserSound(std::uint32_t mode, const CreateSoundInfo& info, std::shared_ptr<SoundState>& sound) {
    // Besides refusing bad values, this keeps the divisor for the frame count from being zero.
    if (info.channels <= 0 || info.channels > 16 || info.defaultFrequency <= 0 || info.format < FormatPcm8 ||
        info.format > FormatPcmFloat || info.length == 0 || info.length > kMaxUserBytes)
        return ErrInvalidParameter;
    sound->type = SoundTypeUser;
    sound->format = info.format;
    sound->channels = info.channels;
    sound->bits = bytesPerKitSample(info.format) * 8;
    sound->defaultFrequency = static_cast<float>(info.defaultFrequency);
    // Bytes that do not fill a frame are left out: a length of 1001 in 16-bit stereo gives 250
    // frames.
    sound->frames = info.length / (static_cast<std::uint64_t>(info.channels) * bytesPerKitSample(info.format));
    sound->pcmRead = info.pcmRead;
    sound->pcmSetPosition = info.pcmSetPosition;
    sound->stream = (mode & mode::CreateStream) != 0;
    if (sound->stream) return Ok;  // pulled while it plays
    sound->pcm.assign(sound->frames * info.channels, 0.0f);
    // Float sounds get no second buffer, as pcm already has their format.
    if (!sound->storesFloats()) sound->stored.assign(sound->frames * info.channels * bytesPerKitSample(info.format), 0);
    // A sample is filled once; a block the callback leaves unwritten stays silent.
    if (info.pcmRead) info.pcmRead(Sound(sound->self), sound->storedBytes(), static_cast<unsigned>(sound->storedSize()));
    // Has to follow the callback, which writes the stored bytes that are decoded here.
    if (!sound->storesFloats())
        decodeKitSamples(sound->stored.data(), sound->format, sound->pcm.size(), sound->pcm.data());
    sanitize(sound->pcm.data(), sound->pcm.size());
    return Ok;
}

// A stream decoded while it plays. 25 means no streaming decoder takes the
// data, and the caller reads it whole instead.
Result buildStream(std::unique_ptr<ByteSource> source, std::uint32_t mode, const CreateSoundInfo* info,
                   std::shared_ptr<SoundState>& sound) {
    // Works on a copy, so OpenRaw can override the suggested type without changing the caller's
    // record.
    CreateSoundInfo layout = info ? *info : CreateSoundInfo{};
    if (mode & mode::OpenRaw) layout.suggestedSoundType = SoundTypeRaw;
    std::unique_ptr<FileStream> stream;
    // The source is given away here even if opening fails, so the caller needs a new one for
    // another attempt. The sound is still untouched at this point.
    if (const Result r = FileStream::open(std::move(source), layout, stream); r != Ok) return r;
    const IncrementalDecoder& decoder = stream->decoder();
    sound->type = decoder.type;
    sound->format = FormatPcmFloat;
    sound->bits = 32;
    sound->channels = decoder.channels;
    sound->defaultFrequency = static_cast<float>(decoder.rate);
    sound->frames = stream->lengthFrames();
    sound->stream = true;
    sound->fileStream = std::move(stream);
    return Ok;
}

// MPEG kept encoded: one decoding pass counts the exact length, then each
// playing channel decodes its own copy. Other data gives 25 and is decoded
// whole, as it is no smaller encoded.
Result buildCompressedSample(std::vector<std::uint8_t> bytes, std::uint32_t mode, const CreateSoundInfo* info,
                             std::shared_ptr<SoundState>& sound) {
    CreateSoundInfo layout = info ? *info : CreateSoundInfo{};
    if (mode & mode::OpenRaw) layout.suggestedSoundType = SoundTypeRaw;
    std::unique_ptr<FileStream> probe;
    // The probe reads bytes in place, so the vector must stay where it is until counting is done.
    if (const Result r = FileStream::open(memorySource(bytes.data(), bytes.size()), layout, probe); r != Ok) return r;
    if (probe->decoder().type != SoundTypeMpeg) return ErrUnsupportedFormat;
    sound->type = SoundTypeMpeg;
    sound->format = FormatPcmFloat;
    sound->bits = 32;
    sound->channels = probe->decoder().channels;
    sound->defaultFrequency = static_cast<float>(probe->decoder().rate);
    std::vector<float> frames;
    std::uint64_t count = 0;
    while (probe->read(65536, frames) == Ok) {
        // Converts floats to frames: 2304 floats in stereo add 1152. The buffer is emptied each
        // round so that no chunk is counted twice.
        count += frames.size() / static_cast<std::size_t>(sound->channels);
        frames.clear();
    }
    // Data that opens as MPEG but yields no frame is reported as corrupt instead of becoming an
    // empty sound.
    if (count == 0) return ErrCorruptData;
    sound->frames = count;
    // The size is taken before the move, which leaves bytes empty.
    sound->encodedBytes = bytes.size();
    sound->encoded = std::move(bytes);
    return Ok;
}

}  // namespace

Result buildSound(const char* nameOrData, std::uint32_t mode, const CreateSoundInfo* info,
                  std::shared_ptr<SoundState>& sound) {
    // The record carries its own size, and a mismatch means the caller's layout differs from this
    // one, so no other field can be read reliably.
    if (info && info->size != static_cast<std::int32_t>(sizeof(CreateSoundInfo))) return ErrInvalidParameter;
    // A sound given no loop bit gets LoopOff, so the stored mode has at least one of the two.
    if (!(mode & (mode::LoopOff | mode::LoopNormal))) mode |= mode::LoopOff;
    sound->mode = mode;
    sound->userData = info ? info->userData : nullptr;
    // Placed before the null test because a user sound needs no name or data, only info.
    if (mode & mode::OpenUser) return info ? buildUserSound(mode, *info, sound) : ErrInvalidParameter;
    if (!nameOrData) return ErrInvalidParameter;

    std::unique_ptr<ByteSource> source;
    if (const Result r = makeSource(nameOrData, mode, info, source); r != Ok) return r;
    if (mode & mode::CreateStream) {
        const Result r = buildStream(std::move(source), mode, info, sound);
        // Any other result is final, success as well as failure.
        if (r != ErrUnsupportedFormat) return r;
        // Formats no streaming decoder takes are read whole below.
        makeSource(nameOrData, mode, info, source);
    }
    std::vector<std::uint8_t> bytes;
    Result r = readAll(*source, bytes);
    if (r != Ok) return r;

    // CreateStream takes precedence when both bits are set.
    if ((mode & mode::CreateCompressedSample) && !(mode & mode::CreateStream)) {
        r = buildCompressedSample(std::move(bytes), mode, info, sound);
        if (r != ErrUnsupportedFormat) return r;
        // The attempt above took bytes over and left it empty, so the data is fetched again from
        // the beginning; readAll appends and relies on that empty vector.
        makeSource(nameOrData, mode, info, source);
        readAll(*source, bytes);
    }

    DecodedAudio decoded;
    // OpenRaw outranks the suggested type. Without info it ends in ErrInvalidParameter, since
    // decodeRaw has no layout to go by.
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
    // The sound still counts as a stream although all its samples are in pcm and fileStream is not
    // set here.
    sound->stream = (mode & mode::CreateStream) != 0;
    // Recorded for getLength in raw bytes, even though the encoded data itself is not kept on this
    // path.
    if (sound->stream || (mode & mode::CreateCompressedSample)) sound->encodedBytes = bytes.size();
    if (!decoded.floats.empty()) {
        sound->pcm = std::move(decoded.floats);  // codec output: always finite
        return Ok;
    }
    // Sized first, because the decoding below writes exactly pcm.size() samples.
    sound->pcm.resize(sound->frames * static_cast<std::uint64_t>(sound->channels));
    decodeKitSamples(decoded.stored.data(), sound->format, sound->pcm.size(), sound->pcm.data());
    // Integer formats keep their stored bytes so that lock can hand them out; for float data pcm
    // takes that part.
    if (sound->storesFloats()) sanitize(sound->pcm.data(), sound->pcm.size());  // a float file may hold anything
    else sound->stored = std::move(decoded.stored);
    return Ok;
}

}  // namespace audiokit
