/*
 * Turns a quaternion curve into three packed streams (time deltas, rotations, slopes) and back.
 * Compression gathers the keys into flat temporary arrays and packs each one whole. Decompression
 * first checks that the three item counts describe the same keys, then unpacks the times, which
 * sizes the key array, and fills rotations and slopes into those keys by index. The slope count
 * alone tells whether out slopes were stored apart from in slopes.
 */
#include "Runtime/Filters/Mesh/CompressedAnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
const char* const kSourcePath = "Runtime/Filters/Mesh/CompressedAnimationCurve";
constexpr int kSlopeBits = 6;
constexpr int kSlopeComponents = 4;

// Hundredths of a second past start, truncated. Out-of-range times (and
// non-numbers) are clamped first: converting them unclamped is undefined.
std::uint32_t HundredthsSince(float time, float start)
{
    const float hundredths = (time - start) * 100.0f;
    // Written as a negated test so that NaN, which fails every comparison, also ends up as 0.
    if (!(hundredths > 0.0f))
        return 0;
    // No float equals 4294967295; the next one up is 2^32, which no longer fits the result. The
    // largest float below it, 4294967040, converts normally.
    if (static_cast<double>(hundredths) >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(hundredths);
}

void WriteSlope(Quaternionf& slope, const float* items)
{
    slope = Quaternionf(items[0], items[1], items[2], items[3]);
}
} // namespace

void CompressedAnimationCurve::CompressTimes(const AnimationCurveQuat& curve)
{
    const AnimationCurveQuat::KeyframeContainer& keys = curve.GetArray();
    float start = 0.0f;
    // Starting from 0 means only negative times move the origin. Keys at -0.5, 0 and 1 become 0,
    // 50 and 150, stored as 0, 50, 100, and come back as 0, 0.5 and 1.5.
    for (const KeyframeQuat& key : keys)
        start = std::min(start, key.time);
    dynamic_array<std::uint32_t> deltas(kMemAnimationTemp);
    if (!deltas.SetSize(keys.size()))
        return;
    std::uint32_t previous = 0;
    for (std::size_t k = 0; k < keys.size(); ++k)
    {
        const std::uint32_t current = HundredthsSince(keys[k].time, start);
        // Unsigned on purpose: a key earlier than the one before it wraps modulo 2^32, and the
        // running sum in DecompressTimes wraps back to the right value.
        deltas[k] = current - previous;
        previous = current;
    }
    m_Times.PackInts(deltas.data(), static_cast<int>(deltas.size()));
}

bool CompressedAnimationCurve::DecompressTimes(AnimationCurveQuat::KeyframeContainer& keys) const
{
    dynamic_array<std::uint32_t> deltas(kMemAnimationTemp);
    if (!deltas.SetSize(m_Times.GetNumItems()) || !keys.SetSizeFilled(deltas.size(), KeyframeQuat()))
        return false;
    m_Times.UnpackInts(deltas.data());
    std::uint32_t sum = 0;
    for (std::size_t k = 0; k < deltas.size(); ++k)
    {
        sum += deltas[k];
        // Scaled in double because a float holds only 24 significant bits, fewer than a large sum
        // needs.
        keys[k].time = static_cast<float>(static_cast<double>(sum) * 0.01);
    }
    return true;
}

void CompressedAnimationCurve::CompressQuatCurve(const std::string& path, const AnimationCurveQuat& curve)
{
    const AnimationCurveQuat::KeyframeContainer& keys = curve.GetArray();
    const std::size_t count = keys.size();
    dynamic_array<Quaternionf> values(kMemAnimationTemp);
    dynamic_array<float> slopes(kMemAnimationTemp);
    if (!values.SetSize(count) || !slopes.SetSize(2 * kSlopeComponents * count))
        return;
    CompressTimes(curve);
    bool slopesBroken = false;
    for (std::size_t k = 0; k < count; ++k)
    {
        const KeyframeQuat& key = keys[k];
        values[k] = key.value;
        const float in[kSlopeComponents] = {key.inSlope.x, key.inSlope.y, key.inSlope.z, key.inSlope.w};
        const float out[kSlopeComponents] = {key.outSlope.x, key.outSlope.y, key.outSlope.z, key.outSlope.w};
        for (int c = 0; c < kSlopeComponents; ++c)
        {
            // In slopes of all keys come first, out slopes after them: with 3 keys, key 1 has its
            // in slope at 4 and its out slope at 16. When no pair differs, packing just the first
            // half drops the out slopes.
            slopes[kSlopeComponents * k + c] = in[c];
            slopes[kSlopeComponents * (count + k) + c] = out[c];
            slopesBroken |= in[c] != out[c];
        }
    }
    m_Values.PackQuats(values.data(), static_cast<int>(count));
    // An empty curve stores no slopes at all: its range would be undefined.
    if (count > 0)
    {
        const std::size_t stored = (slopesBroken ? 2 : 1) * kSlopeComponents * count;
        m_Slopes.PackFloats(slopes.data(), 1, sizeof(float), static_cast<int>(stored), kSlopeBits, false);
    }
    m_PreInfinity = curve.GetInternalPreInfinity();
    m_PostInfinity = curve.GetInternalPostInfinity();
    m_Path = path;
}

bool CompressedAnimationCurve::HasConsistentCounts() const
{
    // Widened to 64 bits so that eight times a damaged, huge key count cannot wrap round to a
    // matching slope count.
    const std::uint64_t keys = m_Values.GetNumItems();
    const std::uint64_t slopes = m_Slopes.GetNumItems();
    return m_Times.IsValid() && m_Values.IsValid() && m_Slopes.IsValid() && m_Times.GetNumItems() == keys &&
           (slopes == kSlopeComponents * keys || slopes == 2 * kSlopeComponents * keys);
}

bool CompressedAnimationCurve::DecompressQuatCurve(std::string& path, AnimationCurveQuat& curve) const
{
    AnimationCurveQuat::KeyframeContainer keys(kMemAnimation);
    dynamic_array<Quaternionf> values(kMemAnimationTemp);
    dynamic_array<float> slopes(kMemAnimationTemp);
    if (!HasConsistentCounts() || !DecompressTimes(keys) || !values.SetSize(keys.size()) ||
        !slopes.SetSize(m_Slopes.GetNumItems()))
    {
        // The times may already have filled keys when a later allocation fails. The path and wrap
        // codes of the caller stay untouched on this route.
        keys.clear();
        LogConsoleMessageString("Compressed rotation curve '" + m_Path +
                                    "' is malformed: its times, rotations and slopes do not describe the same keys",
                                0, kSourcePath, 0, kLogError);
        curve.Assign(keys.begin(), keys.end());
        return false;
    }
    const std::size_t count = keys.size();
    m_Values.UnpackQuats(values.data());
    m_Slopes.UnpackFloats(slopes.data(), 1, sizeof(float), 0);
    // With 3 keys, 24 stored slopes mean separate halves; 12 mean each key's out slope is read
    // from its in slope.
    const bool separateOutSlopes = slopes.size() == 2 * kSlopeComponents * count;
    for (std::size_t k = 0; k < count; ++k)
    {
        keys[k].value = values[k];
        WriteSlope(keys[k].inSlope, &slopes[kSlopeComponents * k]);
        WriteSlope(keys[k].outSlope, &slopes[kSlopeComponents * (separateOutSlopes ? count + k : k)]);
    }
    curve.Assign(keys.begin(), keys.end());
    curve.SetInternalPreInfinity(m_PreInfinity);
    curve.SetInternalPostInfinity(m_PostInfinity);
    path = m_Path;
    return true;
}
