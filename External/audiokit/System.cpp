/*
 * Implements the System calls: handles are resolved to a SystemCore, arguments are checked, and
 * the core's settings and object lists are changed. System_Create makes a core, init gives it a
 * master group, a stream thread and an output, and close or release undoes that in reverse.
 * Sounds, channels, groups, DSPs and reverbs are registered by make and kept by the core, at the
 * latest until shutDown drops them. The output and the stream thread take the mixer lock
 * themselves, so they are attached, detached and joined without holding it.
 */
#include "External/audiokit/System.h"

#include "External/audiokit/Access.h"
#include "External/audiokit/Mixer.h"
#include "External/audiokit/Recorder.h"
#include "External/audiokit/SoundFactory.h"
#include "External/audiokit/Spatial.h"
#include "External/audiokit/StreamFeeder.h"
#include "External/audiokit/output/Output.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace audiokit {
namespace {

std::mutex& offlineMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<OfflineSettings>& offlineSettings() {
    static std::optional<OfflineSettings> settings;
    return settings;
}

template <class Fn>
Result withSystem(Handle handle, Fn&& fn) {
    return access<SystemCore>(handle, Kind::System, std::forward<Fn>(fn));
}

// Calls that need a running mixer.
template <class Fn>
Result withInitialized(Handle handle, Fn&& fn) {
    return withSystem(handle, [&](SystemCore& core, SystemCore&) {
        return core.initialized ? fn(core) : ErrNotInitialized;
    });
}

// Settings that size the mixer may change only while it is down.
template <class Fn>
Result whileClosed(Handle handle, Fn&& fn) {
    return withSystem(handle, [&](SystemCore& core, SystemCore&) {
        return core.initialized ? ErrNotInitialized : fn(core);
    });
}

// Creates an object owned by this core and registers it, which makes its handle valid before the
// caller has put it in one of the core's lists. A caller that fails afterwards must remove the
// handle again, as createSound does.
template <class State>
std::shared_ptr<State> make(SystemCore& core) {
    auto state = std::make_shared<State>();
    state->core = &core;
    registry::add(state);
    return state;
}

// Resolves a handle to an object of this core only. A handle of another system is refused like a
// dead one, so objects of two systems, each with its own lock, are not linked through here.
template <class State>
std::shared_ptr<State> lookup(SystemCore& core, Handle handle, Kind kind) {
    auto object = registry::find(handle, kind);
    if (!object || object->core != &core) return nullptr;
    return std::static_pointer_cast<State>(object);
}

// A pull takes the mixer lock while the output holds its own, so attaching
// (which takes the output's) runs without the mixer lock held.
void attachOutput(SystemCore& core) {
    Output* output;
    int rate, channels;
    {
        std::lock_guard lock(core.mutex);
        // init has let go of the lock before this runs, so the state is checked again. An offline
        // core gets no output; its samples are pulled by render.
        if (core.offline || !core.initialized) return;
        if (core.outputType == OutputNoSound) {
            // OutputNoSound gets an Output of its own, which this core owns and detachOutput
            // destroys; otherwise the one from Output::shared() is used and only the producer is
            // this core's.
            core.privateOutput = std::make_unique<Output>(std::make_unique<NullSink>(core.rate, core.outputChannels));
            core.privateOutput->start();
            output = core.privateOutput.get();
        } else {
            output = &Output::shared();
        }
        rate = core.rate;
        channels = core.outputChannels;
    }
    SystemCore* self = &core;
    // The lambda keeps a bare pointer to the core, so detachOutput has to run before the core goes
    // away. Pulls may start before core.output is set below; the lambda doesn't need it.
    const auto producer = output->attach(rate, channels, [self](float* out, int frames) {
        std::lock_guard lock(self->mutex);
        pullFrames(*self, out, static_cast<std::size_t>(frames));
    });
    std::lock_guard lock(core.mutex);
    core.output = output;
    core.producer = producer;
}

// Detaching waits for a running pull, and a pull takes the mixer lock, so
// this runs without that lock held.
void detachOutput(SystemCore& core) {
    Output* output;
    std::uint64_t producer;
    {
        std::lock_guard lock(core.mutex);
        output = core.output;
        producer = core.producer;
        // Clearing it under the lock makes a second detach, such as release after close, return
        // early.
        core.output = nullptr;
    }
    if (!output) return;
    output->detach(producer);
    std::lock_guard lock(core.mutex);
    // Only now, with the producer detached, may a private output be destroyed; with the shared
    // output the pointer is empty and this does nothing.
    core.privateOutput.reset();
}

// The stream thread takes the mixer lock, so it is joined without it.
void stopStreamThread(SystemCore& core) {
    std::unique_ptr<StreamThread> thread;
    {
        std::lock_guard lock(core.mutex);
        // Moved out under the lock but destroyed at the end of the function, when the inner scope
        // has released it; that is where the join happens. Without a thread this is a no-op.
        thread = std::move(core.streamThread);
    }
}

// Empties a core whose output and stream thread have already been stopped. Handles are removed
// before the lists are cleared, so calls through old handles fail instead of reaching a dropped
// object. Settings such as rate, speaker mode and drivers are kept, so a closed system can be
// initialized again with them.
void shutDown(SystemCore& core) {
    for (auto& channel : core.channels) registry::remove(channel->self);
    core.channels.clear();
    for (auto& sound : core.sounds) registry::remove(sound->self);
    core.sounds.clear();
    for (auto& dsp : core.dsps) registry::remove(dsp->self);
    core.dsps.clear();
    for (auto& reverb : core.reverbs) registry::remove(reverb->self);
    core.reverbs.clear();
    std::vector<Handle> groups;
    // A lambda can't name itself, so it receives itself as a parameter to walk child groups at any
    // depth. The handles are gathered first and removed after the walk.
    auto collect = [&](auto& self, GroupState& g) -> void {
        groups.push_back(g.self);
        for (auto& child : g.children) self(self, *child);
    };
    if (core.master) collect(collect, *core.master);
    for (auto& g : core.topGroups) collect(collect, *g);
    for (Handle h : groups) registry::remove(h);
    core.master.reset();
    core.topGroups.clear();
    core.recordings.clear();
    core.pending.clear();
    core.pendingRead = 0;
    core.initialized = false;
}

}  // namespace

SystemCore::SystemCore() : KitObject(Kind::System) {}
SystemCore::~SystemCore() = default;

// Affects systems created from now on, because System_Create copies the drivers into each core;
// existing ones keep their mode. Null returns to live output.
void SetOfflineForTests(const OfflineSettings* settings) {
    std::lock_guard lock(offlineMutex());
    if (settings) offlineSettings() = *settings;
    else offlineSettings().reset();
}

Result Debug_SetLevel(unsigned) { return Ok; }

Result System_Create(System* system) {
    if (!system) return ErrInvalidParameter;
    auto core = std::make_shared<SystemCore>();
    core->core = core.get();
    {
        std::lock_guard lock(offlineMutex());
        if (offlineSettings()) {
            core->offline = true;
            for (const auto& d : offlineSettings()->outputDrivers) core->drivers.push_back({d.name, d.caps, d.speakerMode});
            for (const auto& d : offlineSettings()->recordDrivers)
                core->recordDrivers.push_back({d.name, d.caps, d.minFrequency, d.maxFrequency, d.wavPath, d.signal});
        }
    }
    if (!core->offline) {
        if (!Output::nullSinkForced()) core->drivers.push_back({"default", caps::OutputFormatPcm16, SpeakerStereo});
        core->recordDrivers.push_back({"default", caps::OutputFormatPcm16, 8000, 48000, {}, {}});
    }
    *system = System(registry::add(core));
    return Ok;
}

// Works on an initialized or uninitialized system. The order matters: the output and the stream
// thread use the core from other threads, so both are stopped before shutDown empties it. object
// keeps the core alive until the function returns, even after its handle is removed.
Result System::release() {
    const auto object = registry::find(handle_, Kind::System);
    if (!object) return ErrInvalidHandle;
    auto& core = static_cast<SystemCore&>(*object);
    detachOutput(core);
    stopStreamThread(core);
    {
        std::lock_guard lock(core.mutex);
        shutDown(core);
    }
    registry::remove(handle_);
    return Ok;
}

Result System::init(int maxChannels, unsigned, const InitRecord* record) {
    const Result r = withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        // A second init without close in between is refused, since it would replace the master
        // group that channels point to.
        if (core.initialized) return ErrInvalidParameter;
        if (maxChannels <= 0 || maxChannels > 4093) return ErrInvalidParameter;
        core.maxChannels = maxChannels;
        if (record) core.initRecord = *record;
        // The master group has to exist before the first play, because newChannel puts each
        // channel into it.
        core.master = make<GroupState>(core);
        core.master->isMaster = true;
        core.clock = 0;
        core.initialized = true;
        if (!core.offline) core.streamThread = std::make_unique<StreamThread>(core);
        return Ok;
    });
    if (r != Ok) return r;
    // attachOutput must run without the mixer lock, so it waits until withSystem has returned. The
    // handle is looked up again because the system may have been released meanwhile.
    if (const auto object = registry::find(handle_, Kind::System)) attachOutput(static_cast<SystemCore&>(*object));
    return r;
}

Result System::getInitRecord(InitRecord* record) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        put(record, core.initRecord);
        return Ok;
    });
}

// Stops the output and thread like release, but keeps the handle and the settings, so init can
// follow. On a system that isn't initialized both stops find nothing and the result is
// ErrNotInitialized.
Result System::close() {
    if (const auto object = registry::find(handle_, Kind::System)) {
        detachOutput(static_cast<SystemCore&>(*object));
        stopStreamThread(static_cast<SystemCore&>(*object));
    }
    return withInitialized(handle_, [&](SystemCore& core) {
        shutDown(core);
        return Ok;
    });
}

Result System::update() {
    return withInitialized(handle_, [&](SystemCore& core) {
        // The flag is cleared before the call, so one change gives one callback. While no callback
        // is set it stays up, and the change is reported once there is one.
        if (core.driversChanged && core.callback) {
            core.driversChanged = false;
            core.callback(System(core.self), 0, nullptr, nullptr);
        }
        // Listener moves only store values; this pass turns them into new target gains, so update
        // has to be called regularly for 3D channels to follow.
        for (auto& channel : core.channels) updateAttenuation(core, *channel);
        return Ok;
    });
}

Result System::getNumDrivers(int* count) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        put(count, core.drivers.size());
        return Ok;
    });
}

Result System::getDriver(int* driver) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        put(driver, core.driver);
        return Ok;
    });
}

Result System::setDriver(int driver) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        if (driver < 0 || driver >= static_cast<int>(core.drivers.size())) return ErrInvalidParameter;
        core.driver = driver;
        return Ok;
    });
}

Result System::getDriverCaps(int driver, std::uint32_t* caps, int* minFrequency, int* speakerMode) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        // Driver 0 is answered here even when the driver list is empty, so a silent system can
        // still be queried.
        if (core.outputType == OutputNoSound && driver == 0) {
            put(caps, 0u);
            put(minFrequency, 0);
            put(speakerMode, SpeakerStereo);
            return Ok;
        }
        if (driver < 0 || driver >= static_cast<int>(core.drivers.size())) return ErrInvalidParameter;
        const OutputDriver& d = core.drivers[static_cast<std::size_t>(driver)];
        put(caps, d.caps);
        put(minFrequency, core.rate);
        put(speakerMode, d.speakerMode);
        return Ok;
    });
}

// attachOutput reads the type once during init, which is why a running system refuses the change.
Result System::setOutput(int output) {
    return whileClosed(handle_, [&](SystemCore& core) {
        if (output != OutputAutodetect && output != OutputNoSound) return ErrInvalidParameter;
        core.outputType = output;
        return Ok;
    });
}

Result System::getOutput(int* output) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        put(output, core.outputType);
        return Ok;
    });
}

Result System::setSpeakerMode(int speakerMode) {
    return whileClosed(handle_, [&](SystemCore& core) {
        if (speakerMode < SpeakerRaw || speakerMode > SpeakerMatrixStereo) return ErrInvalidParameter;
        core.speakerMode = speakerMode;
        // Overwrites a channel count set by setSoftwareFormat; of the two calls the later one
        // wins.
        core.outputChannels = channelsForSpeakerMode(speakerMode);
        return Ok;
    });
}

Result System::getSpeakerMode(int* speakerMode) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        put(speakerMode, core.speakerMode);
        return Ok;
    });
}

Result System::setDSPBufferSize(unsigned length, int count) {
    return whileClosed(handle_, [&](SystemCore& core) {
        if (length < 64 || length > 8192 || count < 2 || count > 16) return ErrInvalidParameter;
        core.dspLength = static_cast<int>(length);
        core.dspCount = count;
        return Ok;
    });
}

Result System::getDSPBufferSize(unsigned* length, int* count) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        put(length, core.dspLength);
        put(count, core.dspCount);
        return Ok;
    });
}

Result System::setSoftwareFormat(int rate, int format, int outputChannels, int maxInputChannels, int) {
    return whileClosed(handle_, [&](SystemCore& core) {
        if (rate < 8000 || rate > 192000 || format < FormatNone || format > FormatPcmFloat || outputChannels < 0 ||
            outputChannels > 8 || maxInputChannels < 0 || maxInputChannels > 16)
            return ErrInvalidParameter;
        core.rate = rate;
        // 0 means the count that belongs to the speaker mode. format is checked but not kept:
        // getSoftwareFormat reports 32-bit float whatever was asked for.
        core.outputChannels = outputChannels ? outputChannels : channelsForSpeakerMode(core.speakerMode);
        core.maxInputChannels = maxInputChannels;
        return Ok;
    });
}

Result System::getSoftwareFormat(int* rate, int* format, int* outputChannels, int* maxInputChannels, int* resampler,
                                 int* bits) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        put(rate, core.rate);
        put(format, FormatPcmFloat);
        put(outputChannels, core.outputChannels);
        put(maxInputChannels, core.maxInputChannels);
        put(resampler, 1);  // linear
        put(bits, 32);
        return Ok;
    });
}

Result System::setStreamBufferSize(unsigned size, TimeUnit unit) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        if (size == 0 || (unit != TimeMs && unit != TimePcm && unit != TimePcmBytes && unit != TimeRawBytes))
            return ErrInvalidParameter;
        // Allowed while running: streamCapacity reads size and unit afresh each time, so the next
        // feeding pass uses them. Nothing here trims samples already queued.
        core.streamBufferSize = size;
        core.streamBufferUnit = unit;
        return Ok;
    });
}

Result System::getStreamBufferSize(unsigned* size, TimeUnit* unit) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        put(size, core.streamBufferSize);
        put(unit, core.streamBufferUnit);
        return Ok;
    });
}

Result System::setCallback(SystemCallback callback) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        core.callback = callback;
        return Ok;
    });
}

Result System::set3DRolloffCallback(RolloffCallback callback) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        // Used only by channels with CustomRolloff3D. Without a callback those fall back to
        // minDistance / distance at their next attenuation update.
        core.rolloff = callback;
        return Ok;
    });
}

Result System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        // Written as negated comparisons so that NaN is refused too: NaN >= 0 is false, whereas a
        // plain dopplerScale < 0 would let it through.
        if (!(dopplerScale >= 0.0f) || !(distanceFactor > 0.0f) || !(rolloffScale >= 0.0f)) return ErrInvalidParameter;
        core.dopplerScale = dopplerScale;
        core.distanceFactor = distanceFactor;
        core.rolloffScale = rolloffScale;
        return Ok;
    });
}

Result System::get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        put(dopplerScale, core.dopplerScale);
        put(distanceFactor, core.distanceFactor);
        put(rolloffScale, core.rolloffScale);
        return Ok;
    });
}

Result System::set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                       const Vector* forward, const Vector* up) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        if (listener != 0) return ErrInvalidParameter;
        // A null pointer leaves that part unchanged. The vectors are stored as given; pan3D
        // expects forward and up to have unit length and stand at right angles, since the length
        // of their cross product scales the pan.
        if (position) core.listenerPosition = *position;
        if (velocity) core.listenerVelocity = *velocity;
        if (forward) core.listenerForward = *forward;
        if (up) core.listenerUp = *up;
        return Ok;
    });
}

Result System::get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward,
                                       Vector* up) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        if (listener != 0) return ErrInvalidParameter;
        put(position, core.listenerPosition);
        put(velocity, core.listenerVelocity);
        put(forward, core.listenerForward);
        put(up, core.listenerUp);
        return Ok;
    });
}

Result System::getMasterChannelGroup(ChannelGroup* group) {
    return withInitialized(handle_, [&](SystemCore& core) {
        if (!group) return ErrInvalidParameter;
        *group = ChannelGroup(core.master->self);
        return Ok;
    });
}

Result System::createChannelGroup(const char*, ChannelGroup* group) {
    return withInitialized(handle_, [&](SystemCore& core) {
        if (!group) return ErrInvalidParameter;
        auto state = make<GroupState>(core);
        core.topGroups.push_back(state);
        *group = ChannelGroup(state->self);
        return Ok;
    });
}

Result System::createSound(const char* nameOrData, std::uint32_t soundMode, const CreateSoundInfo* info,
                           Sound* sound) {
    return withInitialized(handle_, [&](SystemCore& core) {
        if (!sound) return ErrInvalidParameter;
        auto state = make<SoundState>(core);
        // make has registered the state before it is built, so a failed build has to remove the
        // handle again. It joins core.sounds only when complete, which keeps half-built sounds
        // from the stream feeder.
        const Result r = buildSound(nameOrData, soundMode, info, state);
        if (r != Ok) {
            registry::remove(state->self);
            return r;
        }
        core.sounds.push_back(state);
        *sound = Sound(state->self);
        return Ok;
    });
}

namespace {

// A free slot, or the least important channel's when all are busy (highest
// priority number, then oldest), if it is no more important than the new one.
Result makeRoom(SystemCore& core, int priority) {
    if (static_cast<int>(core.channels.size()) < core.maxChannels) return Ok;
    // The comparison finds the highest priority number and, among equals, the lowest sequence,
    // which is the oldest. With the channels full at 100, 128 and 128, a new sound at 128 replaces
    // the older 128; one at 200 gets ErrChannelLimit.
    auto victim = std::max_element(core.channels.begin(), core.channels.end(), [](const auto& a, const auto& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->sequence > b->sequence;
    });
    if (victim == core.channels.end() || (*victim)->priority < priority) return ErrChannelLimit;
    endChannel(core, **victim);
    return Ok;
}

// sequence grows with each channel, so makeRoom can tell which of two is older. A caller that
// fails after this must end the channel, as playSound does when a decoder won't open.
std::shared_ptr<ChannelState> newChannel(SystemCore& core, bool paused) {
    auto channel = make<ChannelState>(core);
    channel->group = core.master;
    channel->paused = paused;
    channel->sequence = core.nextSequence++;
    core.channels.push_back(channel);
    return channel;
}

}  // namespace

Result System::playSound(int index, Sound sound, bool paused, Channel* channel) {
    return withInitialized(handle_, [&](SystemCore& core) {
        if (index != -1) return ErrInvalidParameter;
        auto s = lookup<SoundState>(core, sound.handle(), Kind::Sound);
        if (!s) return ErrInvalidHandle;
        if (s->stream) {
            // A stream has one playhead: playing it again starts it over.
            if (auto old = lookup<ChannelState>(core, s->streamChannel, Kind::Channel)) endChannel(core, *old);
            restartStream(*s, 0);
        }
        // Comes after ending the stream's old channel, so that a stream played again with the
        // channels full takes back its own place instead of pushing out another sound.
        if (const Result r = makeRoom(core, s->defaultPriority); r != Ok) return r;
        auto c = newChannel(core, paused);
        c->sound = s;
        // The channel works on copies of the sound's defaults, so changing one channel leaves the
        // sound and its other channels alone.
        c->frequency = s->defaultFrequency;
        c->volume = s->defaultVolume;
        c->pan = s->defaultPan;
        c->priority = s->defaultPriority;
        c->mode = s->mode;
        if (s->compressed()) {
            CreateSoundInfo layout;
            layout.suggestedSoundType = s->type;
            // Each channel decodes the shared encoded bytes with a decoder of its own, so the same
            // sound can play several times at different positions. c->sound is already set and
            // keeps those bytes alive. A failed open gives the slot back.
            if (FileStream::open(memorySource(s->encoded.data(), s->encoded.size()), layout, c->decoder) != Ok) {
                endChannel(core, *c);
                return ErrCorruptData;
            }
        }
        if (s->stream) {
            // Set before the wake, because wanted skips a stream whose streamChannel isn't alive.
            // Waking fills the queue without waiting for the thread's 5 ms timeout.
            s->streamChannel = c->self;
            if (core.streamThread) core.streamThread->wake();
        }
        // Gives the first block its distance gain. A paused channel is left out, so a caller can
        // still place it; a later updateAttenuation then takes its first gain at once.
        if (!paused) updateAttenuation(core, *c);
        put(channel, Channel(c->self));
        return Ok;
    });
}

Result System::playDSP(int index, DSP dsp, bool paused, Channel* channel) {
    return withInitialized(handle_, [&](SystemCore& core) {
        if (index != -1) return ErrInvalidParameter;
        auto unit = lookup<DspState>(core, dsp.handle(), Kind::DSP);
        if (!unit) return ErrInvalidHandle;
        if (const Result r = makeRoom(core, 128); r != Ok) return r;
        auto c = newChannel(core, paused);
        c->source = unit;
        // The unit produces at the mixer's rate, one source frame for each output frame.
        c->frequency = static_cast<float>(core.rate);
        c->mode = mode::TwoD | mode::LoopNormal;
        put(channel, Channel(c->self));
        return Ok;
    });
}

Result System::createDSPByType(int type, DSP* dsp) {
    return withInitialized(handle_, [&](SystemCore& core) {
        if (!dsp) return ErrInvalidParameter;
        // Made before the state, so an unknown type returns without leaving a registered handle
        // behind.
        auto effect = makeEffect(type);
        if (!effect) return ErrUnsupportedFormat;
        auto state = make<DspState>(core);
        state->type = type;
        state->effect = std::move(effect);
        core.dsps.push_back(state);
        *dsp = DSP(state->self);
        return Ok;
    });
}

Result System::createDSP(const DSPDescription* description, DSP* dsp) {
    return withInitialized(handle_, [&](SystemCore& core) {
        if (!description || !dsp || description->channels < 0 || description->channels > 16) return ErrInvalidParameter;
        auto state = make<DspState>(core);
        state->description = *description;
        core.dsps.push_back(state);
        *dsp = DSP(state->self);
        return Ok;
    });
}

Result System::createReverb(Reverb* reverb) {
    return withInitialized(handle_, [&](SystemCore& core) {
        if (!reverb) return ErrInvalidParameter;
        auto state = make<ReverbState>(core);
        core.reverbs.push_back(state);
        *reverb = Reverb(state->self);
        return Ok;
    });
}

Result System::lockDSP() {
    const auto object = registry::find(handle_, Kind::System);
    if (!object) return ErrInvalidHandle;
    // Holds the mixer lock past the end of the call. Until unlockDSP, pulls and the stream
    // thread's appends wait, so hold it briefly; the thread that locked it has to unlock it.
    static_cast<SystemCore&>(*object).mutex.lock();
    return Ok;
}

Result System::unlockDSP() {
    const auto object = registry::find(handle_, Kind::System);
    if (!object) return ErrInvalidHandle;
    static_cast<SystemCore&>(*object).mutex.unlock();
    return Ok;
}

Result System::getDSPClock(unsigned* high, unsigned* low) {
    return withInitialized(handle_, [&](SystemCore& core) {
        // The 64-bit clock is split into halves: 4294967301 gives high 1 and low 5.
        put(high, core.clock >> 32);
        put(low, core.clock & 0xFFFFFFFFu);
        return Ok;
    });
}

Result System::getRecordNumDrivers(int* count) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        put(count, core.recordDrivers.size());
        return Ok;
    });
}

Result System::getRecordDriverInfo(int driver, char* name, int nameLength) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        if (driver < 0 || driver >= static_cast<int>(core.recordDrivers.size()) || (name && nameLength <= 0))
            return ErrInvalidParameter;
        if (name) {
            const std::string& n = core.recordDrivers[static_cast<std::size_t>(driver)].name;
            // One byte is kept for the terminator, so a long name is cut: "default" with
            // nameLength 4 becomes "def". A null name skips the copy and just checks the driver.
            const std::size_t len = std::min(n.size(), static_cast<std::size_t>(nameLength - 1));
            std::memcpy(name, n.data(), len);
            name[len] = '\0';
        }
        return Ok;
    });
}

Result System::getRecordDriverCaps(int driver, std::uint32_t* caps, int* minFrequency, int* maxFrequency) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        if (driver < 0 || driver >= static_cast<int>(core.recordDrivers.size())) return ErrInvalidParameter;
        const RecordDriver& d = core.recordDrivers[static_cast<std::size_t>(driver)];
        put(caps, d.caps);
        put(minFrequency, d.minFrequency);
        put(maxFrequency, d.maxFrequency);
        return Ok;
    });
}

Result System::recordStart(int driver, Sound sound, bool loop) {
    return withInitialized(handle_, [&](SystemCore& core) {
        auto s = lookup<SoundState>(core, sound.handle(), Kind::Sound);
        if (!s) return ErrInvalidHandle;
        return startRecording(core, driver, s, loop);
    });
}

Result System::recordStop(int driver) {
    return withInitialized(handle_, [&](SystemCore& core) {
        if (driver < 0 || driver >= static_cast<int>(core.recordDrivers.size())) return ErrInvalidParameter;
        // recordings can be shorter than the driver list or hold an empty slot for a driver that
        // never recorded; stopping such a driver is still Ok. Only the flag is cleared here, so
        // the position can be read afterwards.
        if (static_cast<std::size_t>(driver) < core.recordings.size() && core.recordings[static_cast<std::size_t>(driver)])
            core.recordings[static_cast<std::size_t>(driver)]->active = false;
        return Ok;
    });
}

Result System::getRecordPosition(int driver, unsigned* position) {
    return withInitialized(handle_, [&](SystemCore& core) {
        if (driver < 0 || driver >= static_cast<int>(core.recordDrivers.size())) return ErrInvalidParameter;
        const auto i = static_cast<std::size_t>(driver);
        put(position, i < core.recordings.size() && core.recordings[i] ? core.recordings[i]->position : 0);
        return Ok;
    });
}

Result System::isRecording(int driver, bool* recording) {
    return withInitialized(handle_, [&](SystemCore& core) {
        if (driver < 0 || driver >= static_cast<int>(core.recordDrivers.size())) return ErrInvalidParameter;
        const auto i = static_cast<std::size_t>(driver);
        put(recording, i < core.recordings.size() && core.recordings[i] && core.recordings[i]->active);
        return Ok;
    });
}

Result System::render(std::size_t frames, float* out) {
    return withInitialized(handle_, [&](SystemCore& core) {
        // Live systems are pulled by their output, so only offline ones may render. A null out is
        // accepted when no frames are asked for.
        if (!core.offline || (!out && frames)) return ErrInvalidParameter;
        pullFrames(core, out, frames);
        return Ok;
    });
}

Result System::setTestOutputDrivers(const std::vector<TestOutputDriver>& drivers) {
    return withSystem(handle_, [&](SystemCore& core, SystemCore&) {
        core.drivers.clear();
        for (const auto& d : drivers) core.drivers.push_back({d.name, d.caps, d.speakerMode});
        // The old index may lie outside the new list, so the selection goes back to the first
        // driver. update then reports the change through the callback.
        core.driver = 0;
        core.driversChanged = true;
        return Ok;
    });
}

}  // namespace audiokit
