#pragma once
// The kit's root object: settings, drivers, the mixer, 3D settings, object
// creation, and recording. Live, it mixes on the audio output's thread;
// offline (a test setting), nothing runs until render() is called.

#include "External/audiokit/Channel.h"
#include "External/audiokit/ChannelGroup.h"
#include "External/audiokit/DSP.h"
#include "External/audiokit/Handle.h"
#include "External/audiokit/Reverb.h"
#include "External/audiokit/Sound.h"
#include "External/audiokit/Types.h"

#include <string>
#include <vector>

namespace audiokit {

struct TestOutputDriver {
    std::string name = "test output";
    std::uint32_t caps = caps::OutputFormatPcm16;
    int speakerMode = SpeakerStereo;
};

struct TestRecordDriver {
    std::string name;
    std::uint32_t caps = caps::OutputFormatPcm16;
    int minFrequency = 8000;
    int maxFrequency = 48000;
    std::string wavPath;        // replayed once, then silence
    std::vector<float> signal;  // mono, repeated, when there is no file
};

// A process-wide test setting: each System made afterwards is offline, with
// these output drivers. Null makes new systems live again.
struct OfflineSettings {
    std::vector<TestOutputDriver> outputDrivers{TestOutputDriver{}};
    std::vector<TestRecordDriver> recordDrivers;
};
void SetOfflineForTests(const OfflineSettings* settings);

class System {
public:
    System() = default;
    explicit System(Handle handle) : handle_(handle) {}
    Handle handle() const { return handle_; }
    explicit operator bool() const { return handle_.index != 0; }

    Result release();
    // `record` is kept and readable; it has no effect on Linux.
    Result init(int maxChannels, unsigned flags, const InitRecord* record);
    Result getInitRecord(InitRecord* record);
    Result close();
    // Device changes, 3D attenuation of live channels.
    Result update();

    Result getNumDrivers(int* count);
    Result getDriver(int* driver);
    Result setDriver(int driver);
    Result getDriverCaps(int driver, std::uint32_t* caps, int* minFrequency, int* speakerMode);
    // 2 is the no-sound output (the null sink).
    Result setOutput(int output);
    Result getOutput(int* output);
    Result setSpeakerMode(int speakerMode);
    Result getSpeakerMode(int* speakerMode);
    // Before init or after close only.
    Result setDSPBufferSize(unsigned length, int count);
    Result getDSPBufferSize(unsigned* length, int* count);
    Result setSoftwareFormat(int rate, int format, int outputChannels, int maxInputChannels, int resampler);
    Result getSoftwareFormat(int* rate, int* format, int* outputChannels, int* maxInputChannels, int* resampler,
                             int* bits);
    Result setStreamBufferSize(unsigned size, TimeUnit unit);
    Result getStreamBufferSize(unsigned* size, TimeUnit* unit);
    Result setCallback(SystemCallback callback);
    Result set3DRolloffCallback(RolloffCallback callback);
    Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale);
    Result set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                   const Vector* forward, const Vector* up);
    Result get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward, Vector* up);

    Result getMasterChannelGroup(ChannelGroup* group);
    Result createChannelGroup(const char* name, ChannelGroup* group);
    Result createSound(const char* nameOrData, std::uint32_t mode, const CreateSoundInfo* info, Sound* sound);
    // Index -1 takes any free channel, stealing the least important one when
    // all are busy.
    Result playSound(int index, Sound sound, bool paused, Channel* channel);
    Result playDSP(int index, DSP dsp, bool paused, Channel* channel);
    Result createDSPByType(int type, DSP* dsp);
    Result createDSP(const DSPDescription* description, DSP* dsp);
    Result createReverb(Reverb* reverb);

    // The mixer holds this lock for each block; holding it keeps the clock still.
    Result lockDSP();
    Result unlockDSP();
    Result getDSPClock(unsigned* high, unsigned* low);

    Result getRecordNumDrivers(int* count);
    Result getRecordDriverInfo(int driver, char* name, int nameLength);
    Result getRecordDriverCaps(int driver, std::uint32_t* caps, int* minFrequency, int* maxFrequency);
    // Fills an open-user sound in its own format and rate.
    Result recordStart(int driver, Sound sound, bool loop);
    Result recordStop(int driver);
    Result getRecordPosition(int driver, unsigned* position);
    Result isRecording(int driver, bool* recording);

    // Offline systems: mixes `frames` frames into `out` on the caller's thread.
    Result render(std::size_t frames, float* out);
    // Tests: replace the output driver list; the system callback hears of it
    // on the next update.
    Result setTestOutputDrivers(const std::vector<TestOutputDriver>& drivers);

private:
    Handle handle_;
};

Result System_Create(System* system);
Result Debug_SetLevel(unsigned level);

}  // namespace audiokit
