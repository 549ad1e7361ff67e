#pragma once
// What the kit's handles point at. Every field is guarded by the owning
// system's mixer lock (SystemCore::mutex): the mixer holds it for a whole
// block, and every call takes it, so a call never sees half a block.

#include "External/audiokit/Effect.h"
#include "External/audiokit/FileStream.h"
#include "External/audiokit/Registry.h"
#include "External/audiokit/SfxReverb.h"
#include "External/audiokit/Types.h"
#include "External/audiokit/WaveTap.h"
#include "External/audiokit/output/Output.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace audiokit {

struct GroupState;

struct SoundState : KitObject {
    SoundState() : KitObject(Kind::Sound) {}
    std::uint32_t mode = 0;
    int type = SoundTypeUnknown;
    int format = FormatPcmFloat;
    int channels = 1;
    int bits = 32;
    float defaultFrequency = 44100.0f;
    float defaultVolume = 1.0f;
    float defaultPan = 0.0f;
    int defaultPriority = 128;
    // The samples as floats, what the mixer reads. For other formats `stored`
    // keeps them as given, which is what lock hands out.
    std::vector<float> pcm;
    std::vector<std::uint8_t> stored;
    std::uint64_t frames = 0;
    std::size_t encodedBytes = 0;  // kept encoded data of a compressed sample or memory stream
    bool stream = false;
    bool locked = false;
    // A user PCM stream is pulled while it plays instead of being held.
    PcmReadCallback pcmRead = nullptr;
    PcmSetPositionCallback pcmSetPosition = nullptr;
    std::atomic<void*> userData{nullptr};  // read by stream callbacks without the mixer lock
    Handle streamChannel;  // a stream plays on one channel at a time
    // Frames the stream thread read ahead, waiting for the mixer. A restart
    // bumps the epoch so a read that was under way is thrown away.
    std::vector<float> queued;
    std::uint64_t streamEpoch = 0;
    std::unique_ptr<FileStream> fileStream;  // a stream read through file callbacks
    bool streamEnded = false;                // its data ended
    // Held while one of the sound's callbacks runs on the stream thread.
    std::mutex callbackMutex;

    // Streams whose frames are read while they play, not held.
    bool pulled() const { return stream && (pcmRead || fileStream); }
    // A compressed sample keeps its encoded bytes; each channel decodes its own copy.
    std::vector<std::uint8_t> encoded;
    bool compressed() const { return !encoded.empty(); }
    bool storesFloats() const { return format == FormatPcmFloat; }
    std::uint8_t* storedBytes() {
        return storesFloats() ? reinterpret_cast<std::uint8_t*>(pcm.data()) : stored.data();
    }
    std::size_t storedSize() const { return storesFloats() ? pcm.size() * sizeof(float) : stored.size(); }
};

struct ChannelState : KitObject {
    ChannelState() : KitObject(Kind::Channel) {}
    std::shared_ptr<SoundState> sound;
    std::shared_ptr<struct DspState> source;  // a played DSP unit instead of a sound
    std::shared_ptr<GroupState> group;
    std::uint64_t sequence = 0;  // start order, for stealing the oldest
    double position = 0.0;       // in source frames
    float frequency = 44100.0f;
    float volume = 1.0f;
    float pan = 0.0f;
    int priority = 128;
    bool paused = false;
    bool mute = false;
    std::uint32_t mode = 0;
    std::uint64_t startClock = 0;  // DSP-clock frame the channel starts at
    void* userData = nullptr;
    // 3D
    Vector position3D, velocity3D;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float panLevel3D = 1.0f;
    float spread = 0.0f;
    float dopplerLevel = 1.0f;
    bool gainKnown = false;
    float gain3D = 1.0f;        // in force at the end of the last block
    float targetGain3D = 1.0f;  // what the next block ramps to
    // The frames being played of a stream or compressed sample; position is
    // relative to its start.
    std::vector<float> streamBuffer;
    std::unique_ptr<FileStream> decoder;  // this channel's decoder of a compressed sample
    bool decodeEnded = false;
    bool windowed() const { return sound && (sound->pulled() || sound->compressed()); }
    std::unique_ptr<WaveTap> tap;
    bool is3D() const { return (mode & mode::ThreeD) != 0; }
};

struct DspState : KitObject {
    DspState() : KitObject(Kind::DSP) {}
    int type = DSPTypeUnknown;
    std::unique_ptr<Effect> effect;  // built-in units
    DSPDescription description;      // custom units
    bool bypass = false;
    std::weak_ptr<GroupState> owner;
    std::vector<float> scratch;
};

struct GroupState : KitObject {
    GroupState() : KitObject(Kind::Group) {}
    std::weak_ptr<GroupState> parent;
    std::vector<std::shared_ptr<GroupState>> children;
    std::vector<std::shared_ptr<DspState>> chain;  // front is nearest the output
    float volume = 1.0f;
    bool isMaster = false;
    WaveTap tap;
    std::vector<float> buffer;
};

struct ReverbState : KitObject {
    ReverbState() : KitObject(Kind::Reverb) {}
    Vector position;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    ReverbProperties properties;
    bool active = true;
};

struct OutputDriver {
    std::string name;
    std::uint32_t caps = caps::OutputFormatPcm16;
    int speakerMode = SpeakerStereo;
};

struct RecordDriver {
    std::string name;
    std::uint32_t caps = 0;
    int minFrequency = 8000;
    int maxFrequency = 48000;
    std::string wavPath;         // empty: ALSA capture
    std::vector<float> signal;  // a test signal instead of a device (mono)
};

struct Recording {
    std::shared_ptr<SoundState> sound;
    std::unique_ptr<CaptureSource> source;
    std::vector<float> signal;  // test-signal driver
    std::size_t signalPosition = 0;
    bool loop = false;
    bool active = true;
    std::uint64_t position = 0;  // frames written into the sound
};

class StreamThread;

struct SystemCore : KitObject {
    // Out of line: the stream thread is only declared here.
    SystemCore();
    ~SystemCore() override;
    std::recursive_mutex mutex;

    bool initialized = false;
    bool offline = false;
    int rate = 44100;
    int speakerMode = SpeakerStereo;
    int outputChannels = 2;
    int maxInputChannels = 6;
    int dspLength = 1024;
    int dspCount = 4;
    unsigned streamBufferSize = 16384;
    unsigned streamBufferUnit = TimeRawBytes;
    int maxChannels = 0;
    InitRecord initRecord;
    int outputType = OutputAutodetect;
    int driver = 0;
    std::vector<OutputDriver> drivers;
    std::vector<RecordDriver> recordDrivers;
    bool driversChanged = false;
    SystemCallback callback = nullptr;
    RolloffCallback rolloff = nullptr;
    float dopplerScale = 1.0f;
    float distanceFactor = 1.0f;
    float rolloffScale = 1.0f;
    Vector listenerPosition, listenerVelocity;
    Vector listenerForward{0, 0, 1}, listenerUp{0, 1, 0};

    std::shared_ptr<GroupState> master;
    std::vector<std::shared_ptr<GroupState>> topGroups;  // created groups without a parent
    std::vector<std::shared_ptr<ChannelState>> channels;
    std::vector<std::shared_ptr<SoundState>> sounds;
    std::vector<std::shared_ptr<DspState>> dsps;
    std::vector<std::shared_ptr<ReverbState>> reverbs;
    std::vector<std::unique_ptr<Recording>> recordings;  // index = record driver
    std::uint64_t clock = 0;
    std::uint64_t nextSequence = 0;

    SfxReverb reverb3D;
    std::vector<float> reverbSend;
    std::vector<float> channelScratch;

    // Live threads: the stream thread, and the output's, which mixes.
    std::unique_ptr<StreamThread> streamThread;
    std::unique_ptr<Output> privateOutput;  // the null sink of the no-sound output
    Output* output = nullptr;
    std::uint64_t producer = 0;
    std::vector<float> pending;  // mixed frames not yet taken by the output
    std::size_t pendingRead = 0;
};

}  // namespace audiokit
