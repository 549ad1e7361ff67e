/*
 * Checks how sounds are created, read, locked and played, from WAV, AIFF, MP3, Vorbis and raw data
 * as well as from file and PCM callbacks. Most tests encode a small signal in memory, create a
 * sound through fromMemory and then compare its format, length or rendered output with the source.
 * Channels are often panned hard left, which passes mono samples at full level, so the even
 * indices of the mix can be compared with the source values. The callback tests keep their state
 * in a struct that the library hands back through the user data pointer.
 */
#include "Encoders.h"
#include "KitFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <cstring>
#include <fstream>

namespace audiokit::test {
namespace {

using Sounds = KitFixture;

// Returns the creation result through a pointer so tests can expect failures as well as success.
// For a stream, the caller must keep the data alive as long as the sound plays, since streams read
// it in place.
Sound fromMemory(System system, const std::vector<std::uint8_t>& data, std::uint32_t extraMode, Result* result,
                 int suggestedType = SoundTypeUnknown) {
    CreateSoundInfo info;
    info.length = static_cast<unsigned>(data.size());
    info.suggestedSoundType = suggestedType;
    Sound sound;
    *result = system.createSound(reinterpret_cast<const char*>(data.data()), mode::OpenMemory | extraMode, &info, &sound);
    return sound;
}

TEST_F(Sounds, AWavLockedAsASampleGivesItsOwnSamples) {
    std::vector<float> samples(1000);
    // A sawtooth from -0.5 up to 0.495 that repeats every 200 samples, so misplaced or swapped
    // samples would show.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 200) / 200.0f - 0.5f;
    const auto wav = EncodeWav(samples, 2, 22050, SampleEncoding::Pcm16);
    Result r;
    Sound sound = fromMemory(system, wav, mode::CreateSample, &r);
    ASSERT_EQ(r, Ok);
    int type, format, channels, bits;
    sound.getFormat(&type, &format, &channels, &bits);
    EXPECT_EQ(type, SoundTypeWav);
    EXPECT_EQ(format, FormatPcm16);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bits, 16);
    unsigned frames = 0, ms = 0;
    sound.getLength(&frames, TimePcm);
    sound.getLength(&ms, TimeMs);
    // 1000 samples in two channels are 500 frames. At 22050 Hz that is 22.67 ms, reported as 22
    // because the fraction is dropped.
    EXPECT_EQ(frames, 500u);
    EXPECT_EQ(ms, 22u);
    void *first = nullptr, *second = nullptr;
    unsigned firstLength = 0, secondLength = 0;
    ASSERT_EQ(sound.lock(0, 2000, &first, &second, &firstLength, &secondLength), Ok);
    EXPECT_EQ(firstLength, 2000u);
    EXPECT_EQ(second, nullptr);
    // 500 frames of two 16-bit samples fill the 2000 bytes locked, and they must match the WAV's
    // data after its 44-byte header exactly.
    EXPECT_EQ(std::memcmp(first, wav.data() + 44, 2000), 0);
    sound.unlock(first, second, firstLength, secondLength);
}

TEST_F(Sounds, OnlyTheBytesAnUnlockNamesAreTakenIn) {
    Result r;
    Sound sound = fromMemory(system, EncodeWav(std::vector<float>(100, 0.5f), 1, 44100, SampleEncoding::Pcm16), 0, &r);
    ASSERT_EQ(r, Ok);
    void *first, *second;
    unsigned firstLength, secondLength;
    ASSERT_EQ(sound.lock(0, 200, &first, &second, &firstLength, &secondLength), Ok);
    // 4096 / 32768 is 0.125, far enough from 0.5 to tell old samples from new.
    const std::int16_t quiet = 4096;
    for (unsigned i = 0; i < firstLength; i += 2) std::memcpy(static_cast<char*>(first) + i, &quiet, 2);
    // A reader's unlock names no bytes; a later one names the second half only.
    sound.unlock(first, second, 0, 0);
    // Bytes 100 to 199 are frames 50 to 99. The new values were written to the whole sound, but
    // only this half is named by an unlock that takes them in.
    ASSERT_EQ(sound.lock(100, 100, &first, &second, &firstLength, &secondLength), Ok);
    sound.unlock(first, second, firstLength, secondLength);
    Channel c;
    system.playSound(-1, sound, false, &c);
    c.setPan(-1.0f);
    const std::vector<float> mix = render(100);
    // Frames 10 and 49 still play the old 0.5, with a little room for 16-bit rounding, while 50
    // and 90 play the exact 0.125.
    EXPECT_NEAR(mix[2 * 10], 0.5f, 1e-3f);
    EXPECT_NEAR(mix[2 * 49], 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(mix[2 * 50], 0.125f);
    EXPECT_FLOAT_EQ(mix[2 * 90], 0.125f);
}

TEST_F(Sounds, LockAcrossTheEndWrapsAndOutsideTheSoundFails) {
    Result r;
    Sound sound = fromMemory(system, EncodeWav(std::vector<float>(100, 0.5f), 1, 44100), 0, &r);
    ASSERT_EQ(r, Ok);
    void *first, *second;
    unsigned firstLength, secondLength;
    // 100 float frames are 400 bytes. A lock of 200 from byte 300 gets 100 up to the end and the
    // other 100 from the start of the sound.
    ASSERT_EQ(sound.lock(300, 200, &first, &second, &firstLength, &secondLength), Ok);
    EXPECT_EQ(firstLength, 100u);
    EXPECT_EQ(secondLength, 100u);
    // Writes through the lock reach what plays.
    const float quiet = 0.125f;
    for (unsigned i = 0; i < secondLength; i += 4) std::memcpy(static_cast<char*>(second) + i, &quiet, 4);
    sound.unlock(first, second, firstLength, secondLength);
    Channel c;
    system.playSound(-1, sound, false, &c);
    c.setPan(-1.0f);
    // The second part of the lock covers frames 0 to 24, so index 2, the left side of frame 1,
    // plays the new value.
    EXPECT_FLOAT_EQ(render(16)[2], 0.125f);

    // Three refusals: an offset exactly at the end, an offset and length whose sum overflows 32
    // bits, and a length one byte more than the sound.
    EXPECT_EQ(sound.lock(400, 4, &first, &second, &firstLength, &secondLength), ErrInvalidParameter);
    EXPECT_EQ(sound.lock(0xFFFFFFF0u, 0xFFFFFFF0u, &first, &second, &firstLength, &secondLength), ErrInvalidParameter);
    EXPECT_EQ(sound.lock(0, 401, &first, &second, &firstLength, &secondLength), ErrInvalidParameter);
}

TEST_F(Sounds, CompressedEncodingsDecodeToTheirToneAndLength) {
    const int rate = 44100;
    const auto tone = sine(1000, rate, 44100, 0.5f);
    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
        int type;
    } cases[] = {{"mp3", encodeMp3(tone, 1, rate), SoundTypeMpeg}, {"vorbis", encodeVorbis(tone, 1, rate), SoundTypeOggVorbis}};
    for (const auto& c : cases) {
        Result r;
        Sound sound = fromMemory(system, c.data, mode::CreateCompressedSample, &r);
        ASSERT_EQ(r, Ok) << c.name;
        int type = 0;
        sound.getFormat(&type, nullptr, nullptr, nullptr);
        EXPECT_EQ(type, c.type) << c.name;
        unsigned frames = 0;
        sound.getLength(&frames, TimePcm);
        // Allows one MPEG frame of 1152 samples either way.
        EXPECT_NEAR(static_cast<double>(frames), 44100.0, 1152.0) << c.name;
        Channel channel;
        system.playSound(-1, sound, false, &channel);
        render(8192);
        std::vector<float> bins(1024);
        ChannelGroup master;
        system.getMasterChannelGroup(&master);
        master.getSpectrum(bins.data(), 1024, 0, 3);
        const auto top = std::max_element(bins.begin(), bins.end()) - bins.begin();
        // 1024 bins cover half the sample rate, so each is 44100 / 2048 = 21.5 Hz wide. A 1000 Hz
        // tone falls between bins 46 (990.5 Hz) and 47 (1012.1 Hz), and the tolerance is just over
        // one bin.
        EXPECT_NEAR(static_cast<double>(top) * rate / 2048.0, 1000.0, 22.0) << c.name;
        // The spectrum is taken from the whole mix, so this tone must stop before the next
        // encoding is measured.
        channel.stop();
    }
}

TEST_F(Sounds, ACompressedMpegSampleStaysEncodedAndEachChannelDecodesItsOwn) {
    const auto mp3 = encodeMp3(sine(1000, 44100, 44100, 0.5f), 1, 44100);
    Result r;
    Sound sound = fromMemory(system, mp3, mode::CreateCompressedSample | mode::LoopNormal, &r);
    ASSERT_EQ(r, Ok);
    unsigned used = 0;
    sound.getMemoryInfo(0xFFFFFFFFu, 0, &used);
    // Memory use equal to the MP3's size shows that no decoded copy is kept, which is also why
    // there is no PCM to lock.
    EXPECT_EQ(used, mp3.size());
    void *first, *second;
    unsigned firstLength, secondLength;
    EXPECT_EQ(sound.lock(0, 4, &first, &second, &firstLength, &secondLength), ErrInvalidParameter);

    Channel looping, late;
    system.playSound(-1, sound, false, &looping);
    system.playSound(-1, sound, false, &late);
    // Moves only this channel, leaving 44100 - 30000 = 14100 frames. Position, pan and loop mode
    // are set on the channel, so the other one playing the same sound is unaffected.
    ASSERT_EQ(late.setPosition(30000, TimePcm), Ok);
    late.setPan(1.0f);
    looping.setPan(-1.0f);
    late.setMode(mode::LoopOff);
    // Twice the sound's length, so the looping channel passes its end at frame 44100 and is heard
    // again after frame 60000.
    const auto out = render(44100 * 2);
    bool playing;
    EXPECT_EQ(looping.isPlaying(&playing), Ok);  // past its end, starting over
    EXPECT_EQ(late.isPlaying(&playing), ErrInvalidHandle);  // 14100 frames left, then done
    EXPECT_GT(peak(out, 2, 0, 60000), 0.3f);
    EXPECT_GT(peak(out, 2, 1, 2048), 0.3f);
    float tail = 0;
    // The window lies wholly after frame 14100, where the right-hand channel ended, so anything
    // heard here would be leaking from the other one.
    for (std::size_t f = 20000; f < 40000; ++f) tail = std::max(tail, std::fabs(out[f * 2 + 1]));
    EXPECT_LT(tail, 1e-6f);
}

TEST_F(Sounds, MpegSyncSearchFindsDataAfterJunk) {
    auto mp3 = encodeMp3(sine(440, 44100, 8000), 1, 44100);
    // An MPEG frame starts with a byte of 0xFF, so a run of 0x11 can't be taken for one. Without
    // the search flag the decoder doesn't look past it.
    std::vector<std::uint8_t> junk(333, 0x11);
    junk.insert(junk.end(), mp3.begin(), mp3.end());
    Result r;
    fromMemory(system, junk, 0, &r);
    EXPECT_EQ(r, ErrUnsupportedFormat);
    fromMemory(system, junk, mode::MpegSearch, &r);
    EXPECT_EQ(r, Ok);
}

TEST_F(Sounds, TrackerTypesAreUnsupported) {
    Result r;
    for (int type : {9, 10, 12, 14, 17, 21, 22}) {
        // The data is a valid WAV, so the suggested type alone causes the refusal.
        fromMemory(system, EncodeWav(std::vector<float>{0.1f}, 1, 8000), 0, &r, type);
        EXPECT_EQ(r, ErrUnsupportedFormat) << type;
    }
}

// Builds a minimal mono file of two 16-bit frames by hand. Chunk headers are big-endian in both
// forms; only the samples change order in the AIFC form, which the sowt tag announces. The
// corruption test patches this layout by byte index, so changing a field before the rate moves its
// targets.
std::vector<std::uint8_t> aiff(bool littleEndianAifc) {
    std::vector<std::uint8_t> b;
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i])); };
    auto be32 = [&](std::uint32_t v) { for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s)); };
    auto be16 = [&](std::uint16_t v) { b.push_back(static_cast<std::uint8_t>(v >> 8)); b.push_back(static_cast<std::uint8_t>(v)); };
    tag("FORM");
    // The outer size stays 0, which the reader accepts.
    be32(0);
    tag(littleEndianAifc ? "AIFC" : "AIFF");
    tag("COMM");
    // 18 bytes hold channels (2), frame count (4), bits (2) and rate (10). AIFC adds the 4-byte
    // compression tag.
    be32(littleEndianAifc ? 22 : 18);
    be16(1);
    be32(2);
    be16(16);
    // 22050 as an 80-bit extended float.
    const std::uint8_t rate[10] = {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    b.insert(b.end(), rate, rate + 10);
    if (littleEndianAifc) tag("sowt");
    tag("SSND");
    // Two 4-byte fields, offset and block size, come before the 4 bytes of samples.
    be32(12);
    be32(0);
    be32(0);
    const std::int16_t samples[2] = {16384, -8192};
    for (std::int16_t s : samples) {
        // Going through the unsigned type keeps the bit pattern of negative values: -8192 becomes
        // 0xE000.
        const auto u = static_cast<std::uint16_t>(s);
        if (littleEndianAifc) { b.push_back(static_cast<std::uint8_t>(u)); b.push_back(static_cast<std::uint8_t>(u >> 8)); }
        else be16(u);
    }
    return b;
}

TEST_F(Sounds, AiffAndLittleEndianAifcDecode) {
    for (bool aifc : {false, true}) {
        Result r;
        Sound sound = fromMemory(system, aiff(aifc), 0, &r);
        ASSERT_EQ(r, Ok) << aifc;
        float frequency = 0;
        sound.getDefaults(&frequency, nullptr, nullptr, nullptr);
        EXPECT_EQ(frequency, 22050.0f);
        void *first, *second;
        unsigned firstLength, secondLength;
        sound.lock(0, 4, &first, &second, &firstLength, &secondLength);
        std::int16_t values[2];
        std::memcpy(values, first, 4);
        // Both byte orders must end up as the same native values.
        EXPECT_EQ(values[0], 16384);
        EXPECT_EQ(values[1], -8192);
        sound.unlock(first, second, firstLength, secondLength);
    }
}

TEST_F(Sounds, CorruptAndTruncatedDataGiveAnErrorResult) {
    const auto wav = EncodeWav(std::vector<float>(64, 0.5f), 1, 44100, SampleEncoding::Pcm16);
    auto bigChunk = aiff(false);
    // Byte 16 is the top byte of the big-endian size, so 18 becomes 0x7F000012.
    bigChunk[16] = 0x7F;  // COMM size far past the end
    auto noChannels = aiff(false);
    // Byte 21 is the low byte of the channel count, so 1 becomes 0.
    noChannels[21] = 0;
    std::vector<std::uint8_t> absurdRate = wav;
    // Byte 27 is the top byte of the WAV's little-endian sample rate, which turns 44100 into more
    // than two billion.
    absurdRate[27] = 0x7F;
    const std::vector<std::vector<std::uint8_t>> cases = {
        {wav.begin(), wav.begin() + 30}, bigChunk, noChannels, absurdRate, {'O', 'g', 'g', 'S', 0, 0, 0}, {1, 2, 3, 4, 5}};
    // The other cases are a WAV cut off inside its format chunk, an Ogg page that ends just after
    // its opening mark, and bytes of no known format. Any error will do; only success is wrong.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Result r;
        fromMemory(system, cases[i], 0, &r);
        EXPECT_NE(r, Ok) << "case " << i;
    }
    Sound sound;
    EXPECT_EQ(system.createSound("/no/such/file.wav", 0, nullptr, &sound), ErrFileNotFound);
    CreateSoundInfo wrongSize;
    // A size field the library doesn't accept has to give ErrInvalidParameter, not the result for
    // a missing file.
    wrongSize.size = 136;
    EXPECT_EQ(system.createSound("x", 0, &wrongSize, &sound), ErrInvalidParameter);
}

TEST_F(Sounds, FileRangesAndRawData) {
    quorva::test::TemporaryDirectory dir;
    const auto wav = EncodeWav(std::vector<float>(10, 0.25f), 1, 8000);
    // 100 bytes of filler before the WAV and 50 after it, so a reader that ignores either the
    // offset or the length meets bytes that aren't part of the sound.
    std::vector<std::uint8_t> packed(100, 0xEE);
    packed.insert(packed.end(), wav.begin(), wav.end());
    packed.insert(packed.end(), 50, 0xEE);
    std::ofstream(dir.file("pack.bin"), std::ios::binary).write(reinterpret_cast<const char*>(packed.data()),
                                                                static_cast<std::streamsize>(packed.size()));
    CreateSoundInfo range;
    range.fileOffset = 100;
    range.length = static_cast<unsigned>(wav.size());
    Sound sound;
    ASSERT_EQ(system.createSound(dir.file("pack.bin").c_str(), 0, &range, &sound), Ok);
    unsigned frames = 0;
    sound.getLength(&frames, TimePcm);
    EXPECT_EQ(frames, 10u);
    Sound stream;
    ASSERT_EQ(system.createSound(dir.file("pack.bin").c_str(), mode::CreateStream, &range, &stream), Ok);
    stream.getLength(&frames, TimePcm);
    EXPECT_EQ(frames, 10u);
    // In 32-bit arithmetic this offset plus the WAV's 84 bytes wraps round to 68, which would seem
    // to lie inside the 234-byte file. Both the sample and the stream path must refuse it.
    range.fileOffset = 0xFFFFFFF0u;
    EXPECT_EQ(system.createSound(dir.file("pack.bin").c_str(), 0, &range, &sound), ErrInvalidParameter);
    EXPECT_EQ(system.createSound(dir.file("pack.bin").c_str(), mode::CreateStream, &range, &sound), ErrInvalidParameter);

    const std::int16_t raw[4] = {100, 200, 300, 400};
    // Raw data has no header, so the layout must come from here: 8 bytes in two 16-bit channels
    // are 2 frames.
    CreateSoundInfo layout;
    layout.length = sizeof(raw);
    layout.channels = 2;
    layout.defaultFrequency = 11025;
    layout.format = FormatPcm16;
    ASSERT_EQ(system.createSound(reinterpret_cast<const char*>(raw), mode::OpenMemory | mode::OpenRaw, &layout, &sound), Ok);
    sound.getLength(&frames, TimePcm);
    EXPECT_EQ(frames, 2u);
}

// Stands in for a file behind the callbacks. The test owns it and it must outlive every sound that
// reads through it.
struct FileState {
    std::vector<std::uint8_t> data;
    std::size_t position = 0;
    bool failOpen = false;
};

// The user data arrives by address. The state itself becomes the handle that the read and seek
// callbacks get back.
Result openFile(const char*, int, unsigned* size, void** handle, void** userData) {
    auto* state = static_cast<FileState*>(*userData);
    if (state->failOpen) return ErrNotReady;
    *size = static_cast<unsigned>(state->data.size());
    *handle = state;
    return Ok;
}
// Nothing to free, since the state belongs to the test.
Result closeFile(void*, void*) { return Ok; }
// A short read delivers the bytes that are left and reports the end of the file in the same call,
// so the caller must use the count even when the result isn't Ok.
Result readFile(void* handle, void* buffer, unsigned bytes, unsigned* read, void*) {
    auto* state = static_cast<FileState*>(handle);
    const std::size_t n = std::min<std::size_t>(bytes, state->data.size() - state->position);
    std::memcpy(buffer, state->data.data() + state->position, n);
    state->position += n;
    *read = static_cast<unsigned>(n);
    return n < bytes ? ErrEndOfFile : Ok;
}
Result seekFile(void* handle, unsigned position, void*) {
    static_cast<FileState*>(handle)->position = position;
    return Ok;
}

TEST_F(Sounds, UserFileCallbacksFeedTheDecoderAndNotReadyFailsTheCreation) {
    FileState file{EncodeWav(std::vector<float>(300, 0.5f), 1, 44100)};
    CreateSoundInfo info;
    info.fileOpen = openFile;
    info.fileClose = closeFile;
    info.fileRead = readFile;
    info.fileSeek = seekFile;
    info.userData = &file;
    Sound sound;
    ASSERT_EQ(system.createSound("download", 0, &info, &sound), Ok);
    unsigned frames = 0;
    sound.getLength(&frames, TimePcm);
    EXPECT_EQ(frames, 300u);
    file.failOpen = true;
    // The open callback's own result comes back unchanged from createSound.
    EXPECT_EQ(system.createSound("download", 0, &info, &sound), ErrNotReady);
}

// A file that arrives slowly: it can refuse reads for a while after its first bytes have been
// delivered.
struct Download {
    std::vector<std::uint8_t> data;
    std::size_t position = 0;
    int stalls = 0;  // reads answered "not ready" before data flows
};

// Only opening sets the position back to 0; the test gives no seek callback, so replaying the
// stream depends on the file being opened again.
Result openDownload(const char*, int, unsigned* size, void** handle, void** userData) {
    auto* d = static_cast<Download*>(*userData);
    d->position = 0;
    *size = static_cast<unsigned>(d->data.size());
    *handle = d;
    return Ok;
}
Result readDownload(void* handle, void* buffer, unsigned bytes, unsigned* read, void*) {
    auto* d = static_cast<Download*>(handle);
    *read = 0;
    if (d->position > 0 && d->stalls > 0) {  // the header came, the rest is late
        --d->stalls;
        return ErrNotReady;
    }
    // The first read is cut to 64 bytes, the 44-byte WAV header and 20 bytes of samples, however
    // much was asked for. That lets creation succeed while leaving almost nothing to play.
    const std::size_t n = std::min<std::size_t>(d->position == 0 ? 64 : bytes, d->data.size() - d->position);
    std::memcpy(buffer, d->data.data() + d->position, n);
    d->position += n;
    *read = static_cast<unsigned>(n);
    // The end is reported together with the last bytes, not by an empty read afterwards.
    return d->position == d->data.size() ? ErrEndOfFile : Ok;
}

TEST_F(Sounds, AFileCallbackStreamStallsWhileNotReadyAndEndsWithItsData) {
    // The 2 is the number of reads to refuse once the header has been delivered.
    Download download{EncodeWav(std::vector<float>(3000, 0.5f), 1, 44100), 0, 2};
    CreateSoundInfo info;
    info.fileOpen = openDownload;
    info.fileClose = closeFile;
    info.fileRead = readDownload;
    info.userData = &download;
    Sound stream;
    ASSERT_EQ(system.createSound("download", mode::CreateStream, &info, &stream), Ok);
    Channel channel;
    system.playSound(-1, stream, false, &channel);
    channel.setPan(-1.0f);
    // A stall gives silence but must not end the channel, which still has to play the rest.
    auto out = render(1024);  // first block: the 10 frames of the 64-byte header read
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[20 * 2], 0.0f);  // then stalled
    render(1024);                        // still stalled
    out = render(4096);                  // data flows, then ends
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    bool playing;
    EXPECT_EQ(channel.isPlaying(&playing), ErrInvalidHandle);

    // A second play starts over from the beginning of the data.
    download.stalls = 0;
    ASSERT_EQ(system.playSound(-1, stream, false, &channel), Ok);
    channel.setPan(-1.0f);
    // Frame 1500 of 3000 is inside the data only if playback went back to the start.
    out = render(2048);
    EXPECT_FLOAT_EQ(out[1500 * 2], 0.5f);
}

TEST_F(Sounds, MemoryStreamsReferenceTheirDataAndLoopSeamlessly) {
    std::vector<float> ramp(3000);
    // Multiples of 1/4096 are exact in a float, so the output can be compared for equality.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 4096.0f;
    auto wav = EncodeWav(ramp, 1, 44100);
    Result r;
    Sound stream = fromMemory(system, wav, mode::CreateStream | mode::LoopNormal, &r);
    ASSERT_EQ(r, Ok);
    unsigned frames = 0;
    stream.getLength(&frames, TimePcm);
    EXPECT_EQ(frames, 3000u);
    // Referenced, not copied: a change to the memory is what plays.
    const float marker = 0.75f;
    // Overwrites the last frame, 2999, after the 44-byte header. Its old value was about 0.732, so
    // 0.75 can only come from the changed memory.
    std::memcpy(wav.data() + 44 + 4 * 2999, &marker, 4);
    Channel channel;
    system.playSound(-1, stream, false, &channel);
    channel.setPan(-1.0f);
    const auto out = render(8192);
    EXPECT_FLOAT_EQ(out[1000 * 2], 1000.0f / 4096.0f);
    EXPECT_FLOAT_EQ(out[2999 * 2], 0.75f);
    EXPECT_FLOAT_EQ(out[3000 * 2], 0.0f);  // looped straight back to the start
    // Frame 7000 is frame 1000 of the third pass, since 7000 = 2 * 3000 + 1000. One frame lost or
    // added at a loop would shift the ramp and fail this check.
    EXPECT_FLOAT_EQ(out[7000 * 2], 1000.0f / 4096.0f);
}

TEST_F(Sounds, CompressedStreamsKnowTheirLengthAndPlayTheirTone) {
    const auto tone = sine(1000, 44100, 44100, 0.5f);
    for (const auto& data : {encodeMp3(tone, 1, 44100), encodeVorbis(tone, 1, 44100)}) {
        Result r;
        Sound stream = fromMemory(system, data, mode::CreateStream, &r);
        ASSERT_EQ(r, Ok);
        unsigned frames = 0;
        stream.getLength(&frames, TimePcm);
        EXPECT_NEAR(static_cast<double>(frames), 44100.0, 1152.0);
        Channel channel;
        system.playSound(-1, stream, false, &channel);
        const auto out = render(8192);
        // Measured from frame 2048 on, counting zero crossings over the remaining 6144 frames.
        EXPECT_NEAR(toneFrequency(out, 2, 44100, 2048), 1000.0, 2.0);
        channel.stop();
    }
}

// Writes a ramp that goes on from call to call, because the last value lives in the float behind
// the sound's user data. It is raised before it is stored, so from 0 the first sample is 0.001 and
// sample n is n * 0.001.
Result rampFill(Sound sound, void* data, unsigned bytes) {
    void* user = nullptr;
    sound.getUserData(&user);
    auto* next = static_cast<float*>(user);
    auto* out = static_cast<float*>(data);
    for (unsigned i = 0; i < bytes / 4; ++i) out[i] = (*next += 0.001f);
    return Ok;
}

TEST_F(Sounds, UserPcmSamplesAreFilledOnceAndStreamsArePulledWhilePlaying) {
    float next = 0.0f;
    CreateSoundInfo info;
    info.channels = 1;
    info.defaultFrequency = 44100;
    info.format = FormatPcmFloat;
    // The length is in bytes: 400 mono float frames.
    info.length = 400 * 4;
    info.pcmRead = rampFill;
    info.userData = &next;
    Sound sample;
    ASSERT_EQ(system.createSound(nullptr, mode::OpenUser, &info, &sample), Ok);
    // 400 steps of 0.001 show that creating the sample filled it completely, and exactly once.
    EXPECT_NEAR(next, 0.4f, 1e-4f);

    next = 0.0f;
    Sound stream;
    ASSERT_EQ(system.createSound(nullptr, mode::OpenUser | mode::CreateStream | mode::LoopNormal, &info, &stream), Ok);
    // Creating the stream must not pull any data; the callback waits for playback.
    EXPECT_EQ(next, 0.0f);
    Channel c;
    system.playSound(-1, stream, false, &c);
    c.setPan(-1.0f);
    const auto out = render(10000);
    // Frame 9999 is the 10000th sample, so about 10.0. The stream is only 400 frames long, but
    // looping asks the callback for more instead of repeating old data. The tolerance covers
    // rounding built up over thousands of additions.
    EXPECT_NEAR(out[9999 * 2], 10.0f * 0.0f + 9.999f + 0.001f, 2e-2f);  // the ramp kept coming
    EXPECT_GE(next, 10.0f);
    // A second play of a stream restarts it on a new channel.
    Channel again;
    ASSERT_EQ(system.playSound(-1, stream, false, &again), Ok);
    bool playing;
    // A stream has a single read position, so the second play ends the first channel.
    EXPECT_EQ(c.isPlaying(&playing), ErrInvalidHandle);
}

TEST_F(Sounds, ReleasingASoundEndsItsChannels) {
    Result r;
    Sound sound = fromMemory(system, EncodeWav(std::vector<float>(44100, 0.5f), 1, 44100), 0, &r);
    Channel c;
    system.playSound(-1, sound, false, &c);
    // Releasing the sound ends its playing channel at once, without a render in between, and
    // leaves the sound's own handle invalid for queries and further plays.
    ASSERT_EQ(sound.release(), Ok);
    bool playing;
    EXPECT_EQ(c.isPlaying(&playing), ErrInvalidHandle);
    EXPECT_EQ(sound.getLength(nullptr, TimePcm), ErrInvalidHandle);
    EXPECT_EQ(system.playSound(-1, sound, false, &c), ErrInvalidHandle);
}

}  // namespace
}  // namespace audiokit::test
