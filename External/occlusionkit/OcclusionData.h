#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "External/occlusionkit/Geometry.h"

namespace occlusionkit
{
// What a view cell knows of a static object or a target cell: hidden, always
// seen, or seen only while one gate is open (any smaller value is that gate).
inline constexpr std::uint16_t kSeenAlways = 0xFFFE;
inline constexpr std::uint16_t kHidden = 0xFFFF;

// Baked visibility of one level, in the format README.md describes. Made only
// by Load, so every count, index and box in it has been checked.
class OcclusionData
{
public:
    // A validated copy of the bytes; null when they are not data of ours.
    static std::unique_ptr<OcclusionData> Load(const void* bytes, std::size_t size);

    int GetStaticObjectCount() const { return static_cast<int>(m_ObjectIndices.size()); }
    int GetGateCount() const { return static_cast<int>(m_GateObjectIndices.size()); }
    // The caller's index of static object i, and of gate k; gates number
    // after the objects, so a gate's index less the caller's object count
    // names its portal.
    int GetObjectIndex(int staticObject) const { return m_ObjectIndices[staticObject]; }
    int GetGateObjectIndex(int gate) const { return m_GateObjectIndices[gate]; }
    // Whether the query's list is already tested against the query camera's
    // planes, so that the caller need not test it again.
    bool AreResultsFinal() const { return (m_Flags & kResultsFinalFlag) != 0; }

    std::size_t GetTotalSize() const { return m_Bytes.size(); }
    const std::uint8_t* GetBytes() const { return m_Bytes.data(); }

    int GetViewCellCount() const { return static_cast<int>(m_ViewCells.size()); }
    const Box& GetViewCell(int cell) const { return m_ViewCells[cell]; }
    int GetTargetCellCount() const { return static_cast<int>(m_TargetCells.size()); }
    const Box& GetTargetCell(int cell) const { return m_TargetCells[cell]; }
    const Box& GetObjectBounds(int staticObject) const { return m_ObjectBounds[staticObject]; }
    std::uint16_t GetObjectVisibility(int viewCell, int staticObject) const
    {
        return m_ObjectVisibility[static_cast<std::size_t>(viewCell) * m_ObjectIndices.size() + staticObject];
    }
    std::uint16_t GetTargetVisibility(int viewCell, int targetCell) const
    {
        return m_TargetVisibility[static_cast<std::size_t>(viewCell) * m_TargetCells.size() + targetCell];
    }

    static constexpr std::uint32_t kResultsFinalFlag = 1;

private:
    OcclusionData() = default;
    bool Parse();

    std::vector<std::uint8_t> m_Bytes;
    std::uint32_t m_Flags = 0;
    std::vector<int> m_ObjectIndices;
    std::vector<Box> m_ObjectBounds;
    std::vector<int> m_GateObjectIndices;
    std::vector<Box> m_ViewCells;
    std::vector<Box> m_TargetCells;
    std::vector<std::uint16_t> m_ObjectVisibility;
    std::vector<std::uint16_t> m_TargetVisibility;
};

// The format's fixed parts, shared by the loader and the baker.
inline constexpr char kDataMagic[4] = {'Q', 'O', 'C', 'D'};
inline constexpr std::uint32_t kDataVersion = 1;
inline constexpr std::size_t kHeaderSize = 32;
// Each count stays below this, so every size computed from them fits 64 bits.
inline constexpr std::uint32_t kMaxCount = 1u << 24;
} // namespace occlusionkit
