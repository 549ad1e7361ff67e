#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Filters/Mesh/PackedBitVector.h"

// A rotation curve quantised for storage: key times in hundredths of a second
// (truncated, as deltas from the previous key), rotations in 32 bits each,
// slopes in 6 bits over the curve's whole slope range. Path and wrap codes
// are kept as they are. A curve whose earliest key lies before 0 comes back
// shifted so that it starts at 0.
class CompressedAnimationCurve
{
public:
    // Fills this new, empty compressed curve.
    void CompressQuatCurve(const std::string& path, const AnimationCurveQuat& curve);
    // A stored curve whose key, rotation and slope counts disagree is refused:
    // an error is logged, curve is left without keys and false returned.
    bool DecompressQuatCurve(std::string& path, AnimationCurveQuat& curve) const;

    void CompressTimes(const AnimationCurveQuat& curve);
    // Sizes keys by the stored times and sets each key's time; false when
    // the times cannot be read.
    bool DecompressTimes(AnimationCurveQuat::KeyframeContainer& keys) const;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }

    std::string m_Path;
    PackedBitVector m_Times {PackedBitVector::kIntegers};
    PackedBitVector m_Values {PackedBitVector::kQuaternions};
    PackedBitVector m_Slopes {PackedBitVector::kFloats};
    std::int32_t m_PreInfinity = 0;
    std::int32_t m_PostInfinity = 0;

private:
    bool HasConsistentCounts() const;
};
