#pragma once

#include <cstddef>
#include <cstdint>

#include "External/occlusionkit/Geometry.h"
#include "External/occlusionkit/OcclusionData.h"

namespace occlusionkit
{
// Where a cull looks from: the view-projection matrix (16 floats, column
// major, clip space -w..w on every axis), the eye position, and up to four
// extra clip planes.
class QueryCamera
{
public:
    static constexpr int kMaxExtraPlanes = 4;
    static constexpr int kMaxPlanes = 6 + kMaxExtraPlanes;

    // Planes beyond the fourth are ignored.
    void AddExtraClipPlane(const Plane& plane);
    void SetWorldToClip(const float matrix[16]);
    void SetPosition(const Vec3& position) { m_Position = position; }

    const Vec3& GetPosition() const { return m_Position; }
    const Plane* GetPlanes() const { return m_Planes; }
    int GetPlaneCount() const { return 6 + m_ExtraPlaneCount; }

private:
    Plane m_Planes[kMaxPlanes] = {};
    int m_ExtraPlaneCount = 0;
    Vec3 m_Position;
};

// The caller's block for one cull's occlusion buffer.
inline constexpr std::size_t kOcclusionBufferSize = 34816;
inline constexpr std::size_t kOcclusionBufferAlignment = 16;

// What a visibility query leaves for the box tests of the objects the data
// does not know: the camera's planes and which target cells its view cell
// sees. Lives inside the caller's block; nothing in it needs destroying.
class OcclusionBuffer
{
public:
    // Null when the block is smaller than kOcclusionBufferSize or not aligned.
    static OcclusionBuffer* Construct(void* block, std::size_t size);

    // Inside the planes, and either in a target cell the view cell sees or in
    // no target cell at all. Before any query the buffer hides nothing.
    bool IsBoxVisible(const Vec3& min, const Vec3& max) const;

private:
    friend class RuntimeVisibility;
    struct TargetEntry
    {
        Box box;
        std::uint32_t seen;
    };
    OcclusionBuffer() = default;
    void Fill(const OcclusionData& data, int viewCell, const std::uint32_t* gateBits, const QueryCamera& camera);

    Plane m_Planes[QueryCamera::kMaxPlanes] = {};
    int m_PlaneCount = 0;
    // No view cell holds the camera, or the cells did not fit: planes only.
    bool m_PlanesOnly = true;
    int m_TargetCount = 0;

public:
    static constexpr int kTargetCapacity = 1200;

private:
    TargetEntry m_Targets[kTargetCapacity];
};

// The query side of loaded data. The gate bits stay the caller's and are read
// at every query, so a gate opened or closed takes effect at the next one.
class RuntimeVisibility
{
public:
    // Query mode bit: use the baked visibility. Without it every static object
    // inside the planes is listed.
    static constexpr std::uint32_t kQueryUseBakedVisibility = 1;

    explicit RuntimeVisibility(const OcclusionData& data) : m_Data(data) {}

    // One bit per gate, set = open, in 32-bit words; null closes every gate.
    void SetGateBits(const std::uint32_t* bits) { m_GateBits = bits; }
    void AttachBuffer(OcclusionBuffer* buffer) { m_Buffer = buffer; }
    void DetachBuffer() { m_Buffer = nullptr; }

    // Writes the static objects the camera may see into outIndices, each below
    // the data's static object count, at most capacity of them; returns how
    // many. Fills the attached buffer for the box tests that follow.
    int Query(std::uint32_t mode, int* outIndices, int capacity, const QueryCamera& camera) const;

private:
    const OcclusionData& m_Data;
    const std::uint32_t* m_GateBits = nullptr;
    OcclusionBuffer* m_Buffer = nullptr;
};

// Whether an entry of the data lets sight through, given the gate bits.
bool IsSeen(std::uint16_t entry, const std::uint32_t* gateBits);
} // namespace occlusionkit
