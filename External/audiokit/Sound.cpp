/*
 * Carries out the calls on a sound handle: mode, defaults, lengths, direct byte access and
 * release. Most run a lambda on the SoundState through withSound; the format and user data calls
 * use peek, which passes no SystemCore. An integer sample exists twice, as stored bytes in its own
 * format and as the floats in pcm. lock hands out the stored bytes, and unlock brings what was
 * written there into pcm, so writes need that pair in that order.
 */
#include "External/audiokit/Sound.h"

#include "External/audiokit/Access.h"
#include "External/audiokit/Mixer.h"
#include "External/audiokit/Sanitize.h"
#include "External/audiokit/SoundData.h"

#include <algorithm>

namespace audiokit {
namespace {

template <class Fn>
Result withSound(Handle handle, Fn&& fn) {
    return access<SoundState>(handle, Kind::Sound, std::forward<Fn>(fn));
}

// Size of one frame across all channels, 4 bytes for 16-bit stereo. The result is 64 bits wide so
// that multiplying it by a frame count does not wrap at 32 bits.
std::uint64_t frameBytes(const SoundState& s) {
    return static_cast<std::uint64_t>(s.channels) * static_cast<std::uint64_t>(s.bits / 8);
}

// Brings the bytes of one locked region into the floats the mixer plays. A
// region that is not the sound's own refreshes the whole sound.
void refreshLockedRegion(SoundState& s, const std::uint8_t* region, std::uint64_t length) {
    const std::uint64_t sampleBytes = static_cast<std::uint64_t>(bytesPerKitSample(s.format));
    std::uint64_t first = 0;
    std::uint64_t count = s.pcm.size();
    const std::uint8_t* start = s.storedBytes();
    // The size test also guards the divisions below, and the region must fit whole, length
    // included. For 16-bit data a region at byte 100 with length 40 gives first 50 and count 20; a
    // length of 0 gives count 0 and touches nothing.
    if (sampleBytes != 0 && region >= start && static_cast<std::uint64_t>(region - start) + length <= s.storedSize()) {
        first = static_cast<std::uint64_t>(region - start) / sampleBytes;
        count = std::min<std::uint64_t>(length / sampleBytes, s.pcm.size() - first);
    }
    // Integer samples decode to finite values far above the denormals.
    if (s.storesFloats()) sanitize(s.pcm.data() + first, count);
    else decodeKitSamples(s.stored.data() + first * sampleBytes, s.format, count, s.pcm.data() + first);
}

}  // namespace

Result Sound::setMode(std::uint32_t newMode) {
    return withSound(handle_, [&](SoundState& s, SystemCore&) {
        constexpr std::uint32_t loopBits = mode::LoopOff | mode::LoopNormal;
        constexpr std::uint32_t spaceBits = mode::TwoD | mode::ThreeD;
        // Each pair of bits is replaced as a group, and only if newMode holds one of them. LoopOff
        // with ThreeD, given LoopNormal alone, becomes LoopNormal with ThreeD. Other bits of
        // newMode are ignored.
        if (newMode & loopBits) s.mode = (s.mode & ~loopBits) | (newMode & loopBits);
        if (newMode & spaceBits) s.mode = (s.mode & ~spaceBits) | (newMode & spaceBits);
        return Ok;
    });
}

Result Sound::getMode(std::uint32_t* result) {
    return withSound(handle_, [&](SoundState& s, SystemCore&) {
        put(result, s.mode);
        return Ok;
    });
}

Result Sound::getFormat(int* type, int* format, int* channels, int* bits) {
    return peek<SoundState>(handle_, Kind::Sound, [&](SoundState& s) {
        put(type, s.type);
        put(format, s.format);
        put(channels, s.channels);
        put(bits, s.bits);
        return Ok;
    });
}

Result Sound::setDefaults(float frequency, float volume, float pan, int priority) {
    return withSound(handle_, [&](SoundState& s, SystemCore&) {
        // Written as a negated comparison so that a NaN frequency is refused along with zero and
        // negative ones. It comes before the writes, so a refused call keeps all four defaults.
        if (!(frequency > 0.0f) || priority < 0 || priority > 256) return ErrInvalidParameter;
        s.defaultFrequency = frequency;
        s.defaultVolume = volume;
        // An out-of-range pan is pulled to the nearest end, unlike the frequency and priority,
        // which are refused.
        s.defaultPan = std::clamp(pan, -1.0f, 1.0f);
        s.defaultPriority = priority;
        return Ok;
    });
}

Result Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority) {
    return withSound(handle_, [&](SoundState& s, SystemCore&) {
        put(frequency, s.defaultFrequency);
        put(volume, s.defaultVolume);
        put(pan, s.defaultPan);
        put(priority, s.defaultPriority);
        return Ok;
    });
}

Result Sound::getLength(unsigned* length, TimeUnit unit) {
    return withSound(handle_, [&](SoundState& s, SystemCore&) {
        switch (unit) {
            // Multiplying first keeps the fraction of a second: 66150 frames at 44100 give 1500
            // ms. The rate is the current default frequency, so setDefaults changes this length.
            case TimeMs: put(length, s.frames * 1000 / static_cast<std::uint64_t>(s.defaultFrequency)); break;
            case TimePcm: put(length, s.frames); break;
            case TimePcmBytes: put(length, s.frames * frameBytes(s)); break;
            // encodedBytes is 0 when no encoded size was recorded, and the PCM size stands in for
            // it.
            case TimeRawBytes: put(length, s.encodedBytes ? s.encodedBytes : s.frames * frameBytes(s)); break;
            default: return ErrInvalidParameter;
        }
        return Ok;
    });
}

Result Sound::getMemoryInfo(unsigned, unsigned, unsigned* usedBytes) {
    return withSound(handle_, [&](SoundState& s, SystemCore&) {
        // Adds up both forms of the samples: one 16-bit sample counts 2 stored bytes and 4 bytes
        // of float.
        put(usedBytes, s.stored.size() + s.pcm.size() * sizeof(float) + s.encodedBytes);
        return Ok;
    });
}

Result Sound::lock(unsigned offset, unsigned length, void** first, void** second, unsigned* firstLength,
                   unsigned* secondLength) {
    return withSound(handle_, [&](SoundState& s, SystemCore&) {
        const std::uint64_t size = s.storedSize();
        // first and firstLength are written directly below, so they must not be null. Streams are
        // refused, and length may not exceed the whole sound, so the wrapped part cannot run into
        // the first one.
        if (s.stream || !first || !firstLength || offset >= size || length == 0 || length > size)
            return ErrInvalidParameter;
        // With 1000 stored bytes, offset 900 and length 300, the head is 100 bytes and the other
        // 200 wrap to the start.
        const std::uint64_t head = std::min<std::uint64_t>(length, size - offset);
        *first = s.storedBytes() + offset;
        *firstLength = static_cast<unsigned>(head);
        const std::uint64_t wrapped = length - head;
        put(second, wrapped ? static_cast<void*>(s.storedBytes()) : nullptr);
        put(secondLength, wrapped);
        // A flag, not a count: one unlock ends the lock however many lock calls came before.
        s.locked = true;
        return Ok;
    });
}

Result Sound::unlock(void* first, void* second, unsigned firstLength, unsigned secondLength) {
    return withSound(handle_, [&](SoundState& s, SystemCore&) {
        if (!s.locked || !first) return ErrInvalidParameter;
        s.locked = false;
        // Only the locked bytes can have changed; what was written may be anything.
        refreshLockedRegion(s, static_cast<std::uint8_t*>(first), firstLength);
        // second is null when the locked range did not wrap.
        if (second) refreshLockedRegion(s, static_cast<std::uint8_t*>(second), secondLength);
        return Ok;
    });
}

Result Sound::setUserData(void* data) {
    return peek<SoundState>(handle_, Kind::Sound, [&](SoundState& s) {
        s.userData = data;
        return Ok;
    });
}

Result Sound::getUserData(void** data) {
    return peek<SoundState>(handle_, Kind::Sound, [&](SoundState& s) {
        put(data, s.userData.load());
        return Ok;
    });
}

Result Sound::release() {
    // Held outside the lambda so the SoundState outlives its removal from core.sounds and the
    // registry, and the wait below still has an object to work on. It stays empty if the lambda
    // never ran.
    std::shared_ptr<SoundState> state;
    const Result r = withSound(handle_, [&](SoundState& s, SystemCore& core) {
        state = std::static_pointer_cast<SoundState>(registry::find(s.self, Kind::Sound));
        // The loop walks a copy, so endChannel may change core.channels without upsetting the
        // iteration.
        const auto channels = core.channels;
        for (const auto& channel : channels)
            if (channel->sound.get() == &s) endChannel(core, *channel);
        // Recordings into this sound are dropped too, as they hold a reference to it.
        for (auto& recording : core.recordings)
            if (recording && recording->sound.get() == &s) recording.reset();
        std::erase_if(core.sounds, [&](const auto& x) { return x.get() == &s; });
        registry::remove(s.self);
        return Ok;
    });
    // A read callback may be under way on the stream thread; none starts
    // after. The file is closed here, so its close callback runs before we return.
    if (state) {
        std::lock_guard wait(state->callbackMutex);
        state->fileStream.reset();
    }
    return r;
}

}  // namespace audiokit
