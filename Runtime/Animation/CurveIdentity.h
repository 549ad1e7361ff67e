#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/CurveBinder.h"

// The ELF string hash.
inline std::uint32_t ElfHash(const std::string& text)
{
    std::uint32_t hash = 0;
    for (unsigned char c : text)
    {
        hash = (hash << 4) + c;
        const std::uint32_t high = hash & 0xF0000000u;
        hash ^= high >> 24;
        hash &= ~high;
    }
    return hash;
}

// 0 and 1 mark empty and removed entries of the identity table.
inline std::int32_t CurveHash(std::uint32_t hash)
{
    return hash <= 1 ? 2 : static_cast<std::int32_t>(hash);
}

constexpr int kTransformClassID = 4;

inline std::int32_t TransformCurveHash(const std::string& path, const char* attribute)
{
    return CurveHash(ElfHash(path) ^ ElfHash(attribute) ^ kTransformClassID);
}

inline std::int32_t FloatCurveHash(const std::string& path, int classID, const std::string& attribute)
{
    return CurveHash(ElfHash(path) ^ static_cast<std::uint32_t>(classID) ^ ElfHash(attribute));
}

// Calls visit(identity, curve, kinds) for every rotation, position, scale and
// float curve of clip, kinds holding bit k for each channel kind k the curve's
// value type can feed. Hashes are computed once and kept in the records.
template <class Visit> void ForEachClipCurve(AnimationClip& clip, Visit visit)
{
    constexpr int kRotationKinds = 1 << kBindLocalRotation;
    constexpr int kVectorKinds = (1 << kBindLocalPosition) | (1 << kBindLocalScale);
    constexpr int kFloatKinds = (1 << kBindFloat) | (1 << kBindBool) | (1 << kBindMaterialFloat) |
                                (1 << kBindMaterialColorComponent) | (1 << kBindMaterialTextureFloat) |
                                (1 << kBindMaterialScaleOffset);
    const auto transformCurves = [&](auto& records, const char* attribute, int kinds) {
        for (auto& record : records)
        {
            if (record.hash == 0)
                record.hash = TransformCurveHash(record.path, attribute);
            const CurveID id {record.path, kTransformClassID, attribute, PPtr<MonoScript>(), record.hash, 0};
            visit(id, record.curve, kinds);
        }
    };
    transformCurves(clip.GetRotationCurves(), "m_LocalRotation", kRotationKinds);
    transformCurves(clip.GetPositionCurves(), "m_LocalPosition", kVectorKinds);
    transformCurves(clip.GetScaleCurves(), "m_LocalScale", kVectorKinds);
    for (FloatCurve& record : clip.GetFloatCurves())
    {
        if (record.hash == 0)
            record.hash = FloatCurveHash(record.path, record.classID, record.attribute);
        const CurveID id {record.path, record.classID, record.attribute, record.script, record.hash, 0};
        visit(id, record.curve, kFloatKinds);
    }
}
