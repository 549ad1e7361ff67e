#pragma once
// The kit's numbers: result codes, mode bits, sound types and formats, speaker
// modes, time units, DSP types and their parameters, and the records handed
// to it. The values are fixed because the engine stores and compares them.

#include <cstddef>
#include <cstdint>

namespace audiokit {

enum Result : int {
    Ok = 0,
    ErrSeekFailed = 20,
    ErrEndOfFile = 22,
    ErrUnsupportedFormat = 25,
    ErrInvalidParameter = 37,
    ErrNotReady = 54,
    // Ours, outside the engine's range.
    ErrInvalidHandle = 1000,
    ErrNotInitialized = 1001,
    ErrChannelLimit = 1002,
    ErrFileNotFound = 1003,
    ErrCorruptData = 1004,
    ErrNoDevice = 1005,
};

const char* ErrorString(Result result);

// Mode bits of sounds and channels.
namespace mode {
constexpr std::uint32_t LoopOff = 0x1;
constexpr std::uint32_t LoopNormal = 0x2;
constexpr std::uint32_t TwoD = 0x8;
constexpr std::uint32_t ThreeD = 0x10;
constexpr std::uint32_t Software = 0x40;
constexpr std::uint32_t CreateStream = 0x80;
constexpr std::uint32_t CreateSample = 0x100;
constexpr std::uint32_t CreateCompressedSample = 0x200;
constexpr std::uint32_t OpenUser = 0x400;
constexpr std::uint32_t OpenMemory = 0x800;
constexpr std::uint32_t OpenRaw = 0x1000;
constexpr std::uint32_t MpegSearch = 0x8000;
constexpr std::uint32_t IgnoreTags = 0x2000000;
constexpr std::uint32_t CustomRolloff3D = 0x4000000;
}  // namespace mode

enum SoundType : int {
    SoundTypeUnknown = 0,
    SoundTypeAiff = 2,
    SoundTypeIt = 10,
    SoundTypeMod = 12,
    SoundTypeMpeg = 13,
    SoundTypeRaw = 16,
    SoundTypeS3m = 17,
    SoundTypeUser = 19,
    SoundTypeWav = 20,
    SoundTypeXm = 21,
    SoundTypeAudioQueue = 24,
    SoundTypeOggVorbis = 30,
};

enum SoundFormat : int {
    FormatNone = 0,
    FormatPcm8 = 1,
    FormatPcm16 = 2,
    FormatPcm24 = 3,
    FormatPcm32 = 4,
    FormatPcmFloat = 5,
};

enum SpeakerMode : int {
    SpeakerRaw = 0,
    SpeakerMono = 1,
    SpeakerStereo = 2,
    SpeakerQuad = 3,
    SpeakerSurround = 4,
    Speaker5Point1 = 5,
    Speaker7Point1 = 6,
    SpeakerMatrixStereo = 7,
};
int channelsForSpeakerMode(int speakerMode);

enum TimeUnit : std::uint32_t { TimeMs = 1, TimePcm = 2, TimePcmBytes = 4, TimeRawBytes = 8 };

enum OutputType : int { OutputAutodetect = 0, OutputNoSound = 2 };

enum DSPType : int {
    DSPTypeUnknown = 0,
    DSPTypeLowPass = 3,
    DSPTypeHighPass = 5,
    DSPTypeEcho = 6,
    DSPTypeDistortion = 8,
    DSPTypeChorus = 12,
    DSPTypeSfxReverb = 19,
};

namespace dspparam {
enum LowPassParameter { LowPassCutoff = 0, LowPassResonance = 1 };
enum HighPassParameter { HighPassCutoff = 0, HighPassResonance = 1 };
enum EchoParameter { EchoDelay = 0, EchoDecay = 1, EchoMaxChannels = 2, EchoDryMix = 3, EchoWetMix = 4 };
enum DistortionParameter { DistortionLevel = 0 };
enum ChorusParameter {
    ChorusDryMix = 0, ChorusWetMix1, ChorusWetMix2, ChorusWetMix3, ChorusDelay, ChorusRate, ChorusDepth, ChorusFeedback
};
enum SfxReverbParameter {
    ReverbDryLevel = 0, ReverbRoom, ReverbRoomHF, ReverbDecayTime, ReverbDecayHFRatio, ReverbReflectionsLevel,
    ReverbReflectionsDelay, ReverbReverbLevel, ReverbReverbDelay, ReverbDiffusion, ReverbDensity, ReverbHFReference,
    ReverbRoomLF, ReverbLFReference
};
}  // namespace dspparam

// Capability bits of output and record drivers.
namespace caps {
constexpr std::uint32_t OutputMultichannel = 0x08;
constexpr std::uint32_t OutputFormatPcm8 = 0x10;
constexpr std::uint32_t OutputFormatPcm16 = 0x20;
constexpr std::uint32_t OutputFormatPcm24 = 0x40;
constexpr std::uint32_t OutputFormatPcm32 = 0x80;
}  // namespace caps

struct Vector {
    float x = 0, y = 0, z = 0;
};

// The reverb properties record, twenty fields in this order.
struct ReverbProperties {
    int instance = 0;
    int environment = -1;
    float environmentDiffusion = 1.0f;
    int room = -10000;      // mB
    int roomHF = -10000;    // mB
    int roomLF = 0;         // mB
    float decayTime = 1.0f;  // s
    float decayHFRatio = 1.0f;
    float decayLFRatio = 1.0f;
    int reflections = -2602;  // mB
    float reflectionsDelay = 0.007f;
    int reverb = 200;  // mB
    float reverbDelay = 0.011f;
    float modulationTime = 0.25f;
    float modulationDepth = 0.0f;
    float hfReference = 5000.0f;
    float lfReference = 250.0f;
    float diffusion = 0.0f;  // %
    float density = 0.0f;    // %
    unsigned flags = 831;
};

// The platform start-up record `init` takes; stored, and without effect on Linux.
struct InitRecord {
    std::int32_t sessionCategory = 0;
    std::uint8_t forceSpeakerOutput = 0;
    std::uint8_t mixWithOthers = 0;
};

class Sound;
class Channel;
class DSP;
class System;

// Callbacks. User data is whatever the engine set on the object.
using PcmReadCallback = Result (*)(Sound sound, void* data, unsigned bytes);
using PcmSetPositionCallback = Result (*)(Sound sound, int subsound, unsigned position, TimeUnit unit);
using FileOpenCallback = Result (*)(const char* name, int unicode, unsigned* fileSize, void** handle,
                                    void** userData);
using FileCloseCallback = Result (*)(void* handle, void* userData);
using FileReadCallback = Result (*)(void* handle, void* buffer, unsigned bytes, unsigned* bytesRead, void* userData);
using FileSeekCallback = Result (*)(void* handle, unsigned position, void* userData);
using SystemCallback = Result (*)(System system, int type, void* data1, void* data2);
using RolloffCallback = float (*)(Channel channel, float distance);
using DSPReadCallback = Result (*)(DSP dsp, void* userData, float* in, float* out, unsigned frames, int inChannels,
                                   int outChannels);

// The extended creation record. Its first word is its own size, and zero
// fields mean "the kit's default".
struct CreateSoundInfo {
    std::int32_t size = sizeof(CreateSoundInfo);
    unsigned length = 0;      // bytes of memory data, or of user PCM
    unsigned fileOffset = 0;  // start of a sound inside a bigger file
    int channels = 0;
    int defaultFrequency = 0;
    int format = FormatNone;
    unsigned decodeBufferSize = 0;
    int suggestedSoundType = SoundTypeUnknown;
    PcmReadCallback pcmRead = nullptr;
    PcmSetPositionCallback pcmSetPosition = nullptr;
    FileOpenCallback fileOpen = nullptr;
    FileCloseCallback fileClose = nullptr;
    FileReadCallback fileRead = nullptr;
    FileSeekCallback fileSeek = nullptr;
    int audioQueuePolicy = 0;
    void* userData = nullptr;
};

struct DSPDescription {
    char name[32] = {};
    int channels = 0;  // 0 takes the input's count
    DSPReadCallback read = nullptr;
    void* userData = nullptr;
};

}  // namespace audiokit
