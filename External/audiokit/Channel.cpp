/*
 * Carries out the calls made on a channel handle, each under the owning system's mixer lock, so
 * the mixer sees no half-made change. Most just store or read a field of the channel's state, with
 * null output pointers skipped by put(). Changes that affect distance attenuation go through
 * set3D, which refreshes it before the lock is released. Once the channel has ended, its handle no
 * longer resolves and calls return ErrInvalidHandle.
 */
#include "External/audiokit/Channel.h"

#include "External/audiokit/Access.h"
#include "External/audiokit/ChannelGroup.h"
#include "External/audiokit/Mixer.h"
#include "External/audiokit/Sound.h"
#include "External/audiokit/Spatial.h"
#include "External/audiokit/WaveAnalysis.h"
#include "External/audiokit/StreamFeeder.h"

#include <cmath>

namespace audiokit {
namespace {

template <class Fn>
Result withChannel(Handle handle, Fn&& fn) {
    return access<ChannelState>(handle, Kind::Channel, std::forward<Fn>(fn));
}

// A setter whose value feeds 3D attenuation recomputes it at once, so the
// roll-off callback runs on the caller's thread.
template <class Fn>
Result set3D(Handle handle, Fn&& fn) {
    return withChannel(handle, [&](ChannelState& c, SystemCore& core) {
        // A rejected value returns before the refresh, leaving the attenuation as it was.
        const Result r = fn(c);
        if (r == Ok) updateAttenuation(core, c);
        return r;
    });
}

}  // namespace

Result Channel::stop() {
    // This reference keeps the sound and its callback mutex alive after the channel has ended. The
    // wait comes after the mixer lock is released, so a callback that needs that lock can still
    // finish.
    std::shared_ptr<SoundState> sound;
    const Result r = withChannel(handle_, [&](ChannelState& c, SystemCore& core) {
        sound = c.sound;
        endChannel(core, c);
        return Ok;
    });
    // A read callback of the stream may be under way on the stream thread.
    if (sound) std::lock_guard wait(sound->callbackMutex);
    return r;
}

// Never reports false: a channel that has ended fails the lookup and leaves *playing unwritten, so
// callers must check the result.
Result Channel::isPlaying(bool* playing) {
    return withChannel(handle_, [&](ChannelState&, SystemCore&) {
        put(playing, true);
        return Ok;
    });
}

Result Channel::setPaused(bool paused) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore& core) {
        c.paused = paused;
        // A 3D channel whose gain has not been worked out yet gets it now, before the mixer can
        // play it.
        if (!paused && c.is3D() && !c.gainKnown) updateAttenuation(core, c);
        return Ok;
    });
}

Result Channel::getPaused(bool* paused) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        put(paused, c.paused);
        return Ok;
    });
}

Result Channel::setVolume(float volume) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        // NaN or infinity silences the channel and still returns Ok. Finite values are not
        // clamped, so negative ones and ones above 1 are kept.
        c.volume = std::isfinite(volume) ? volume : 0.0f;
        return Ok;
    });
}

Result Channel::getVolume(float* volume) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        put(volume, c.volume);
        return Ok;
    });
}

Result Channel::setFrequency(float frequency) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        // Unlike volume, a non-finite rate is refused and the old one stays; zero and negative
        // rates are accepted.
        if (!std::isfinite(frequency)) return ErrInvalidParameter;
        c.frequency = frequency;
        return Ok;
    });
}

Result Channel::getFrequency(float* frequency) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        put(frequency, c.frequency);
        return Ok;
    });
}

Result Channel::setPan(float pan) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        // std::clamp would let NaN through, hence the separate test; non-finite input centres the
        // sound.
        c.pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
        return Ok;
    });
}

Result Channel::getPan(float* pan) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        put(pan, c.pan);
        return Ok;
    });
}

Result Channel::setPriority(int priority) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        // Both ends are allowed, and a value outside is refused rather than clamped.
        if (priority < 0 || priority > 256) return ErrInvalidParameter;
        c.priority = priority;
        return Ok;
    });
}

Result Channel::getPriority(int* priority) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        put(priority, c.priority);
        return Ok;
    });
}

Result Channel::setMute(bool mute) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        c.mute = mute;
        return Ok;
    });
}

Result Channel::getMute(bool* mute) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        put(mute, c.mute);
        return Ok;
    });
}

Result Channel::setMode(std::uint32_t newMode) {
    return set3D(handle_, [&](ChannelState& c) {
        // Each group of bits is replaced only if newMode names a bit from it. Passing ThreeD alone
        // keeps the loop setting, and bits outside both groups are ignored.
        constexpr std::uint32_t loopBits = mode::LoopOff | mode::LoopNormal;
        constexpr std::uint32_t spaceBits = mode::TwoD | mode::ThreeD;
        if (newMode & loopBits) c.mode = (c.mode & ~loopBits) | (newMode & loopBits);
        if (newMode & spaceBits) c.mode = (c.mode & ~spaceBits) | (newMode & spaceBits);
        return Ok;
    });
}

Result Channel::getMode(std::uint32_t* result) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        put(result, c.mode);
        return Ok;
    });
}

Result Channel::setPosition(unsigned position, TimeUnit unit) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        if (!c.sound) return ErrInvalidParameter;
        const SoundState& s = *c.sound;
        double frame;
        // Milliseconds convert at the sound's default rate, not the channel's current frequency:
        // 500 ms at 44100 Hz is frame 22050.
        if (unit == TimePcm) frame = position;
        else if (unit == TimeMs) frame = position * static_cast<double>(s.defaultFrequency) / 1000.0;
        else return ErrInvalidParameter;
        // Pulled sounds skip the length check, as their data comes from a callback; whether the
        // position can be reached is left to restartStream().
        if (!s.pulled() && frame >= static_cast<double>(s.frames)) return ErrInvalidParameter;
        if (s.pulled()) {
            // The buffer is cleared only once the restart has worked; audio left in it would
            // belong to the old position.
            if (restartStream(*c.sound, static_cast<unsigned>(frame)) != Ok) return ErrSeekFailed;
            c.streamBuffer.clear();
            frame = 0;  // the callback now delivers from the new position
        } else if (s.compressed()) {
            // Decode from the start up to the new position.
            if (c.decoder->restart() != Ok) return ErrSeekFailed;
            // Old samples must go, because the loop below takes the buffer to begin at frame 0 of
            // the restarted decoder.
            c.streamBuffer.clear();
            c.decodeEnded = false;
            // One extra frame, so the one at the new position is itself decoded: seeking to 22050
            // needs 22051. The buffer holds interleaved samples, hence the divisions by channels.
            // Everything from the start is decoded under the mixer lock, so late positions cost
            // more; the loop also stops when the decoder no longer returns Ok.
            const auto target = static_cast<std::size_t>(frame) + 1;
            const auto channels = static_cast<std::size_t>(s.channels);
            while (c.streamBuffer.size() / channels < target &&
                   c.decoder->read(target - c.streamBuffer.size() / channels, c.streamBuffer) == Ok) {
            }
        }
        // For compressed sounds this stays an absolute frame, matching a buffer that starts at 0;
        // for pulled ones it has been reset to 0 to match the emptied buffer.
        c.position = frame;
        return Ok;
    });
}

Result Channel::getPosition(unsigned* position, TimeUnit unit) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore& core) {
        // A channel without a sound has no default rate, so the mixer's output rate is used for
        // milliseconds.
        const double rate = c.sound ? c.sound->defaultFrequency : core.rate;
        if (unit == TimePcm) put(position, std::floor(c.position));
        else if (unit == TimeMs) put(position, std::floor(c.position * 1000.0 / rate));
        else return ErrInvalidParameter;
        return Ok;
    });
}

Result Channel::setDelay(int type, unsigned high, unsigned low) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        // Type 1, a start time on a 64-bit clock, is the only delay accepted here and in getDelay.
        if (type != 1) return ErrInvalidParameter;
        // high must be widened before the shift, as moving a 32-bit value by 32 is undefined. High
        // 1 and low 5 give 4294967301.
        c.startClock = (static_cast<std::uint64_t>(high) << 32) | low;
        return Ok;
    });
}

Result Channel::getDelay(int type, unsigned* high, unsigned* low) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        if (type != 1) return ErrInvalidParameter;
        put(high, c.startClock >> 32);
        put(low, c.startClock & 0xFFFFFFFFu);
        return Ok;
    });
}

Result Channel::set3DAttributes(const Vector* position, const Vector* velocity) {
    return set3D(handle_, [&](ChannelState& c) {
        // A null pointer leaves that attribute unchanged, so position and velocity can be set
        // separately.
        if (position) c.position3D = *position;
        if (velocity) c.velocity3D = *velocity;
        return Ok;
    });
}

Result Channel::get3DAttributes(Vector* position, Vector* velocity) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        put(position, c.position3D);
        put(velocity, c.velocity3D);
        return Ok;
    });
}

Result Channel::set3DMinMaxDistance(float minDistance, float maxDistance) {
    return set3D(handle_, [&](ChannelState& c) {
        // The negated comparisons also refuse NaN. Equal distances are allowed, and both are
        // checked before either is stored.
        if (!(minDistance > 0.0f) || !(maxDistance >= minDistance)) return ErrInvalidParameter;
        c.minDistance = minDistance;
        c.maxDistance = maxDistance;
        return Ok;
    });
}

Result Channel::get3DMinMaxDistance(float* minDistance, float* maxDistance) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        put(minDistance, c.minDistance);
        put(maxDistance, c.maxDistance);
        return Ok;
    });
}

Result Channel::set3DPanLevel(float level) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        // Non-finite input falls back to 1. As with spread and Doppler level, the attenuation is
        // not recomputed.
        c.panLevel3D = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 1.0f;
        return Ok;
    });
}

Result Channel::set3DSpread(float degrees) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        c.spread = std::isfinite(degrees) ? std::clamp(degrees, 0.0f, 360.0f) : 0.0f;
        return Ok;
    });
}

Result Channel::set3DDopplerLevel(float level) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        c.dopplerLevel = std::isfinite(level) ? std::clamp(level, 0.0f, 5.0f) : 1.0f;
        return Ok;
    });
}

Result Channel::setChannelGroup(ChannelGroup group) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore& core) {
        auto object = registry::find(group.handle(), Kind::Group);
        // A group of another system is refused, since only this system's mixer lock is held.
        if (!object || object->core != &core) return ErrInvalidHandle;
        // The channel shares ownership, so its group's state outlives any handle to it.
        c.group = std::static_pointer_cast<GroupState>(object);
        return Ok;
    });
}

Result Channel::getChannelGroup(ChannelGroup* group) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        put(group, ChannelGroup(c.group->self));
        return Ok;
    });
}

Result Channel::getCurrentSound(Sound* sound) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        // A channel can play without a sound; the caller then gets an empty handle and Ok.
        put(sound, c.sound ? Sound(c.sound->self) : Sound());
        return Ok;
    });
}

Result Channel::setUserData(void* data) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        c.userData = data;
        return Ok;
    });
}

Result Channel::getUserData(void** data) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore&) {
        put(data, c.userData);
        return Ok;
    });
}

Result Channel::getWaveData(float* out, int count, int channel) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore& core) {
        // The tap is made on first request, so channels nobody analyses don't carry one. Creating
        // it under the mixer lock keeps the mixer from seeing the pointer change midway.
        if (!c.tap) c.tap = std::make_unique<WaveTap>();
        return readWaveData(*c.tap, core.outputChannels, out, count, channel);
    });
}

Result Channel::getSpectrum(float* out, int count, int channel, int window) {
    return withChannel(handle_, [&](ChannelState& c, SystemCore& core) {
        // Shares its tap with getWaveData; whichever is called first creates it.
        if (!c.tap) c.tap = std::make_unique<WaveTap>();
        return readMagnitudeBins(*c.tap, core.outputChannels, out, count, channel, window);
    });
}

}  // namespace audiokit
