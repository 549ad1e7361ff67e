#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Geometry/Vector3.h"

class LODGroup;
struct CullingParameters;

// At most this many levels per group: masks are 8 bits.
constexpr int kMaximumLODLevels = 8;

// The selection data of every registered LOD group in flat arrays: before each
// cull it picks, per group, the level (or the two levels of a cross-fade) to
// show as a bit mask, and a fade value. Slot 0 is a dummy whose mask stays 0:
// disabled groups take it, so their renderers never match.
class LODGroupManager
{
public:
    struct SelectionRecord
    {
        Vector3f worldReferencePoint;
        float maxDistanceSqr = 0.0f;
        float thresholds[kMaximumLODLevels] = {};
        int lodCount = 0;
        float fadeDistance = 0.0f;
        LODGroup* group = nullptr;
    };

    LODGroupManager();

    // The masks of every slot for this cull.
    const std::uint8_t* ComputeLODMasks(const CullingParameters& parameters);
    // 0.999 for a renderer of no group and for one listed in every level shown.
    float CalculateLODFade(int groupIndex, std::uint32_t lodMask) const;

    void AddLODGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    void RemoveLODGroup(LODGroup& group);
    void UpdateGroupData(int index, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    void SetWorldReferencePoint(int index, const Vector3f& worldReferencePoint)
    {
        m_Groups[index].worldReferencePoint = worldReferencePoint;
    }

    int GetSlotCount() const { return static_cast<int>(m_Groups.size()); }
    const SelectionRecord& GetRecord(int index) const { return m_Groups[index]; }
    std::uint8_t GetMask(int index) const { return m_Masks[index]; }
    float GetFade(int index) const { return m_Fades[index]; }

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }

private:
    std::vector<std::uint8_t> m_Masks;
    std::vector<float> m_Fades;
    std::vector<SelectionRecord> m_Groups;
    float m_LODBias = 1.0f;
    int m_MaximumLODLevel = 0;
};

// The finer level of a cross-fade mask (two adjacent bits), or the one bit.
std::uint32_t PrimaryLODBit(std::uint32_t mask);

// Made at LOD group class start-up, which also points the quality settings
// at it, and destroyed at clean-up; null outside that time.
void CreateLODGroupManager();
void DestroyLODGroupManager();
LODGroupManager* GetLODGroupManagerPtr();
