/*
 * Chooses, for each registered group and cull, which detail levels are visible and how far a
 * cross-fade has gone. UpdateGroupData turns the levels' screen heights into limit distances ahead
 * of time; ComputeLODMasks compares the camera's distance, scaled by its view size, with those
 * limits, and CalculateLODFade reads the stored result for one renderer, so it needs that pass to
 * have run. Three parallel arrays share the slot index and must grow, shrink and move together.
 */
#include "Runtime/Camera/LODGroupManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/LODGroupManagerHooks.h"

namespace
{
constexpr float kMaximumFade = 0.999f;

LODGroupManager* gManager = nullptr;

class QualitySettingsTarget final : public LODGroupManagerHooks
{
public:
    void SetLODBias(float bias) override { gManager->SetLODBias(bias); }
    void SetMaximumLODLevel(int level) override { gManager->SetMaximumLODLevel(level); }
};
QualitySettingsTarget gQualitySettingsTarget;

float SqrDistance(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// The camera's view height at distance 1 (or its orthographic height), over the bias.
float CalculateCameraLODSize(const CullingParameters& parameters, float lodBias)
{
    // A 60 degree field of view gives 2 * tan(30 degrees) = 1.155. A bias of 2 halves that to
    // 0.577, so levels reach twice as far.
    const float size = parameters.isOrthographic
                           ? 2.0f * parameters.lodOrthographicSize
                           : 2.0f * std::tan(parameters.lodFieldOfView * 0.5f * 3.14159265358979f / 180.0f);
    return size / lodBias;
}

// The first level i (from firstLevel) whose threshold exceeds value picks the
// mask; inside the fade band below a threshold the next coarser level joins.
void SelectLevel(const LODGroupManager::SelectionRecord& record, float value, int firstLevel, std::uint8_t& mask,
                 float& fade)
{
    // When no level matches, mask and fade keep the caller's values, which are 0, and the group is
    // not shown.
    std::uint32_t bit = 1u << firstLevel;
    for (int level = firstLevel; level < record.lodCount; ++level, bit <<= 1)
    {
        const float threshold = record.thresholds[level];
        if (!(value < threshold))
            continue;
        const float remaining = threshold - value;
        // With thresholds 3.33, 6.67 and 20 and a fade distance of 0.67, the value 6.4 stops at
        // level 1 with 0.27 remaining: mask 2 | 4 = 6, fade 0.4.
        if (record.fadeDistance > remaining)
        {
            // Past the last level the extra bit stands for a level without renderers. For level 7
            // the cast drops it and 128 remains.
            mask = static_cast<std::uint8_t>(bit | (bit << 1));
            fade = remaining / record.fadeDistance;
        }
        else
        {
            mask = static_cast<std::uint8_t>(bit);
            fade = 1.0f;
        }
        return;
    }
}
} // namespace

std::uint32_t PrimaryLODBit(std::uint32_t mask)
{
    // Fills the bits below the top one, enough for 8-bit masks; adding 1 then gives the bit above
    // the top. Mask 4 becomes 7, 8 and back to 4; mask 6 becomes 7, 8 and then 2. Mask 0 gives 0.
    std::uint32_t smeared = mask | (mask >> 1);
    smeared |= smeared >> 2;
    smeared |= smeared >> 4;
    const bool oneBit = (mask & (mask - 1)) == 0;
    return (smeared + 1) >> (oneBit ? 1 : 2);
}

LODGroupManager::LODGroupManager()
{
    m_Masks.push_back(0);
    m_Fades.push_back(0.0f);
    m_Groups.push_back(SelectionRecord());
}

// The result points into m_Masks: the next call overwrites it, and adding a group may move the
// array.
const std::uint8_t* LODGroupManager::ComputeLODMasks(const CullingParameters& parameters)
{
    const float size = CalculateCameraLODSize(parameters, m_LODBias);
    for (int slot = 1; slot < GetSlotCount(); ++slot)
    {
        const SelectionRecord& record = m_Groups[slot];
        std::uint8_t mask = 0;
        float fade = 0.0f;
        if (parameters.isOrthographic)
        {
            SelectLevel(record, size, m_MaximumLODLevel, mask, fade);
        }
        else
        {
            const float distanceSqr = SqrDistance(record.worldReferencePoint, parameters.lodPosition) * size * size;
            // Comparing squares spares the square root for groups beyond their last limit, which
            // keep mask 0.
            if (!(distanceSqr > record.maxDistanceSqr))
                SelectLevel(record, std::sqrt(distanceSqr), m_MaximumLODLevel, mask, fade);
        }
        m_Masks[slot] = mask;
        m_Fades[slot] = fade;
    }
    return m_Masks.data();
}

float LODGroupManager::CalculateLODFade(int groupIndex, std::uint32_t lodMask) const
{
    if (lodMask == 0)
        return kMaximumFade;
    const std::uint32_t shown = m_Masks[groupIndex];
    // Slot 0 also ends here, since its mask has no bits.
    if ((shown & ~lodMask) == 0)
        return kMaximumFade;
    // The finer level takes the fade and the other its complement: for mask 6 and fade 0.4, level
    // 1 gets 0.4 and level 2 gets 0.6.
    float fade = (lodMask & PrimaryLODBit(shown)) != 0 ? m_Fades[groupIndex] : 1.0f - m_Fades[groupIndex];
    if (fade < 0.0f)
        fade = 0.0f;
    return fade > kMaximumFade ? kMaximumFade : fade;
}

void LODGroupManager::AddLODGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    const int index = GetSlotCount();
    m_Masks.push_back(0);
    m_Fades.push_back(0.0f);
    m_Groups.push_back(SelectionRecord());
    group.SetLODGroupIndex(index);
    UpdateGroupData(index, group, worldReferencePoint, worldSize);
}

// Moves the last slot into the gap to keep the arrays dense. Removing slot 1 of 3 puts slot 3's
// data at 1, and the moved group is told so that its nodes follow. Slot numbers can therefore
// change on removal.
void LODGroupManager::RemoveLODGroup(LODGroup& group)
{
    const int index = group.GetLODGroupIndex();
    const int last = GetSlotCount() - 1;
    m_Masks[index] = m_Masks[last];
    m_Fades[index] = m_Fades[last];
    m_Groups[index] = m_Groups[last];
    m_Masks.pop_back();
    m_Fades.pop_back();
    m_Groups.pop_back();
    if (index != last)
        m_Groups[index].group->SetLODGroupIndex(index);
    group.SetLODGroupIndex(-1);
}

void LODGroupManager::UpdateGroupData(int index, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    SelectionRecord& record = m_Groups[index];
    record.worldReferencePoint = worldReferencePoint;
    record.group = &group;
    record.lodCount = std::min(group.GetLODCount(), kMaximumLODLevels);
    float maxDistance = 0.0f;
    // World size 2 with heights 0.6, 0.3 and 0.1 gives limits of 3.33, 6.67 and 20.
    for (int level = 0; level < record.lodCount; ++level)
    {
        // A zero height gives an infinite threshold: the level never ends.
        record.thresholds[level] = worldSize / group.GetLOD(level).screenRelativeHeight;
        if (record.thresholds[level] > maxDistance)
            maxDistance = record.thresholds[level];
    }
    record.maxDistanceSqr = maxDistance * maxDistance;
    const float transition = group.GetScreenRelativeTransitionHeight();
    record.fadeDistance = 0.0f;
    if (transition > 0.00001f && record.lodCount > 0)
    {
        const float finest = group.GetLOD(0).screenRelativeHeight;
        // The band's width comes from the finest level and serves them all: size 2, height 0.6 and
        // transition 0.1 give 2 / 0.5 - 2 / 0.6 = 0.67.
        record.fadeDistance = worldSize / (finest - transition) - worldSize / finest;
    }
}

void CreateLODGroupManager()
{
    if (gManager == nullptr)
        gManager = new LODGroupManager();
    // The hook target uses gManager unchecked, so it is installed once the manager exists and
    // withdrawn before the manager is deleted.
    InstalledHooks<LODGroupManagerHooks>::Install(&gQualitySettingsTarget);
}

void DestroyLODGroupManager()
{
    InstalledHooks<LODGroupManagerHooks>::Install(nullptr);
    delete gManager;
    gManager = nullptr;
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return gManager;
}
