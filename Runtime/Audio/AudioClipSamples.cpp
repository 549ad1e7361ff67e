/*
 * Copies samples between a script's float array and the kit sound's own buffer. GetData and
 * SetData take the same path: refuse streams, leave a clip without a sound alone, turn frames into
 * a byte range with SampleRange, lock that range and convert between floats and the clip's format.
 * A lock can come back as two regions, which are handled one after the other as one continuous run
 * of samples. The regions are unlocked when LockedRegions goes out of scope, so conversion has to
 * finish within that scope.
 */
#include <algorithm>
#include <cstdint>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSampleConversion.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// The regions of one kit lock, released by the destructor even when the
// lock failed (then empty). A reader's unlock tells the kit nothing was
// written, so the kit does not take in the locked bytes again.
struct LockedRegions
{
    enum Access
    {
        kRead,
        kWrite
    };

    // Takes no lock yet; Lock does, so that the caller can look at its result.
    LockedRegions(audiokit::Sound sound, Access access) : sound(sound), access(access) {}
    ~LockedRegions()
    {
        // The access given at construction decides what the kit is told: a writer reports the full
        // locked lengths, a reader zero.
        if (access == kWrite)
            sound.unlock(first, second, firstLength, secondLength);
        else
            sound.unlock(first, second, 0, 0);
    }
    // A copy would unlock the same regions a second time.
    LockedRegions(const LockedRegions&) = delete;
    LockedRegions& operator=(const LockedRegions&) = delete;

    // Meant for one call per object: a second would overwrite the pointers the destructor needs to
    // unlock the first.
    audiokit::Result Lock(unsigned offset, unsigned length)
    {
        return sound.lock(offset, length, &first, &second, &firstLength, &secondLength);
    }
    std::uint8_t* FirstBytes() const { return static_cast<std::uint8_t*>(first); }
    std::uint8_t* SecondBytes() const { return static_cast<std::uint8_t*>(second); }

    audiokit::Sound sound;
    Access access;
    void* first = nullptr;
    void* second = nullptr;
    unsigned firstLength = 0;
    unsigned secondLength = 0;
};

void LogKitError(audiokit::Result result, int instanceID)
{
    LogConsoleMessage(audiokit::ErrorString(result), 0, __FILE__, __LINE__, kLogError, instanceID);
}
} // namespace

bool AudioClip::SampleRange(std::size_t frames, int offsetSamples, unsigned* offset, unsigned* length) const
{
    // 16-bit stereo has 2 * 2 = 4 bytes per frame, so 256 frames at offset 100 become length 1024
    // and offset 400. Fewer than 8 bits per sample give 0 here and are refused below, which is why
    // callers can divide by the bytes per sample after a success.
    const std::int64_t bytesPerFrame = std::int64_t{m_Channels} * (m_BitsPerSample / 8);
    const std::int64_t offsetBytes = std::int64_t{offsetSamples} * bytesPerFrame;
    std::int64_t lengthBytes = 0;
    if (bytesPerFrame <= 0 || offsetSamples < 0 || offsetBytes > std::int64_t{UINT32_MAX} ||
        __builtin_mul_overflow(static_cast<std::int64_t>(frames), bytesPerFrame, &lengthBytes) ||
        lengthBytes > std::int64_t{UINT32_MAX})
    {
        LogKitError(audiokit::ErrInvalidParameter, GetInstanceID());
        return false;
    }
    *offset = static_cast<unsigned>(offsetBytes);
    *length = static_cast<unsigned>(lengthBytes);
    return true;
}

void AudioClip::GetData(float* data, std::size_t arrayLength, int offsetSamples)
{
    // Streams are refused before any lock, and the caller's array stays as it was.
    if (CalculateSoundMode() & audiokit::mode::CreateStream)
    {
        LogConsoleMessage("Cannot get data from streamed sample", 0, __FILE__, __LINE__, kLogError, GetInstanceID());
        return;
    }
    // The channel count is a divisor just below, so 0 has to leave here.
    if (!m_Sound || m_Channels <= 0)
        return;
    unsigned offset = 0;
    unsigned length = 0;
    // Floats that do not fill a whole frame are dropped: 513 floats in stereo ask for 256 frames.
    if (!SampleRange(arrayLength / static_cast<std::size_t>(m_Channels), offsetSamples, &offset, &length))
        return;
    LockedRegions regions(m_Sound, LockedRegions::kRead);
    if (const audiokit::Result result = regions.Lock(offset, length); result != audiokit::Ok)
    {
        LogKitError(result, GetInstanceID());
        return;
    }
    // Added in 64 bits, as two 32-bit lengths can pass the 32-bit range together.
    const std::uint64_t locked = std::uint64_t{regions.firstLength} + regions.secondLength;
    if (regions.second != nullptr && length < locked)
    {
        LogConsoleMessageString(FormatString("Array can not hold the number of samples (%d)",
                                             static_cast<int>(locked - length)),
                                0, __FILE__, __LINE__, kLogWarning, GetInstanceID());
        return;
    }
    ConvertToFloat(m_Format, regions.FirstBytes(), regions.FirstBytes() + regions.firstLength, data);
    // The second region continues where the first ended: 800 bytes of 16-bit samples filled 400
    // floats, so it starts at data + 400.
    if (regions.second != nullptr)
        ConvertToFloat(m_Format, regions.SecondBytes(), regions.SecondBytes() + regions.secondLength,
                       data + regions.firstLength / (m_BitsPerSample / 8));
}

void AudioClip::SetData(const float* data, std::size_t arrayLength, int offsetSamples)
{
    if (CalculateSoundMode() & audiokit::mode::CreateStream)
    {
        LogConsoleMessage("Cannot set data on streamed sample", 0, __FILE__, __LINE__, kLogError, GetInstanceID());
        return;
    }
    if (!m_Sound || m_Channels <= 0)
        return;
    const std::size_t frames = arrayLength / static_cast<std::size_t>(m_Channels);
    unsigned offset = 0;
    unsigned length = 0;
    if (!SampleRange(frames, offsetSamples, &offset, &length))
        return;
    LockedRegions regions(m_Sound, LockedRegions::kWrite);
    if (const audiokit::Result result = regions.Lock(offset, length); result != audiokit::Ok)
    {
        LogKitError(result, GetInstanceID());
        return;
    }
    // Each region takes what fits of the floats left; none is overrun.
    const std::size_t bytesPerSample = static_cast<std::size_t>(m_BitsPerSample / 8);
    // Counts whole frames only, so the leftover floats of a partial frame are not written.
    const std::size_t requested = frames * static_cast<std::size_t>(m_Channels);
    // With 512 floats for 16-bit samples and regions of 800 and 100 bytes, 400 floats go into the
    // first and 50 of the remaining 112 into the second. The regions hold 900 of the 1024 bytes
    // asked for, so the warning below reports 124 discarded.
    const std::size_t intoFirst = std::min<std::size_t>(requested, regions.firstLength / bytesPerSample);
    const std::size_t intoSecond =
        std::min<std::size_t>(requested - intoFirst, regions.secondLength / bytesPerSample);
    ConvertFromFloat(m_Format, data, data + intoFirst, regions.FirstBytes());
    if (regions.second != nullptr)
        ConvertFromFloat(m_Format, data + intoFirst, data + intoFirst + intoSecond, regions.SecondBytes());
    const std::uint64_t locked = std::uint64_t{regions.firstLength} + regions.secondLength;
    if (locked < length)
        LogConsoleMessageString(FormatString("Data too long to fit the audioclip. %i bytes discarded",
                                             static_cast<int>(length - locked)),
                                0, __FILE__, __LINE__, kLogWarning, GetInstanceID());
}
