/*
 * Culls static objects and loose boxes against the camera's clip planes and, where a view cell
 * holds the eye, against baked visibility switched by gate bits. RuntimeVisibility::Query finds
 * the view cell once, filters the static objects with it, then passes the same cell on to
 * OcclusionBuffer::Fill. The buffer copies the planes and the seen flags, so a later IsBoxVisible
 * answers for the camera and gates of the last query that filled it.
 */
#include "External/occlusionkit/Visibility.h"

#include <cstdint>
#include <new>

namespace occlusionkit
{
static_assert(sizeof(OcclusionBuffer) <= kOcclusionBufferSize, "the buffer must fit the caller's block");

namespace
{
int FindViewCell(const OcclusionData& data, const Vec3& position)
{
    // Where cells overlap the lowest index wins. A position outside them all gives -1, which Query
    // and Fill take as having no baked visibility.
    for (int cell = 0; cell < data.GetViewCellCount(); ++cell)
    {
        if (BoxContainsPoint(data.GetViewCell(cell), position))
            return cell;
    }
    return -1;
}
} // namespace

bool IsSeen(std::uint16_t entry, const std::uint32_t* gateBits)
{
    if (entry == kSeenAlways)
        return true;
    if (entry == kHidden || gateBits == nullptr)
        return false;
    // The entry is a gate number: entry 37 reads word 1, bit 5. The caller's array must reach the
    // highest gate used.
    return ((gateBits[entry >> 5] >> (entry & 31)) & 1u) != 0;
}

void QueryCamera::AddExtraClipPlane(const Plane& plane)
{
    if (m_ExtraPlaneCount < kMaxExtraPlanes)
        m_Planes[6 + m_ExtraPlaneCount++] = plane;
}

void QueryCamera::SetWorldToClip(const float m[16])
{
    // Row r of a column-major matrix is m[r], m[4 + r], m[8 + r], m[12 + r];
    // each clip plane is the last row plus or minus one of the others.
    auto row = [m](int r) { return Plane {m[r], m[4 + r], m[8 + r], m[12 + r]}; };
    // From -w <= x <= w follow w + x >= 0 and w - x >= 0, so the inside is the positive side. The
    // planes are not normalised.
    const Plane w = row(3);
    for (int axis = 0; axis < 3; ++axis)
    {
        const Plane p = row(axis);
        m_Planes[axis * 2] = Plane {w.a + p.a, w.b + p.b, w.c + p.c, w.d + p.d};
        m_Planes[axis * 2 + 1] = Plane {w.a - p.a, w.b - p.b, w.c - p.c, w.d - p.d};
    }
}

OcclusionBuffer* OcclusionBuffer::Construct(void* block, std::size_t size)
{
    if (block == nullptr || size < kOcclusionBufferSize ||
        reinterpret_cast<std::uintptr_t>(block) % kOcclusionBufferAlignment != 0)
        return nullptr;
    return new (block) OcclusionBuffer();
}

void OcclusionBuffer::Fill(const OcclusionData& data, int viewCell, const std::uint32_t* gateBits,
                           const QueryCamera& camera)
{
    m_PlaneCount = camera.GetPlaneCount();
    for (int i = 0; i < m_PlaneCount; ++i)
        m_Planes[i] = camera.GetPlanes()[i];
    m_TargetCount = 0;
    m_PlanesOnly = viewCell < 0 || data.GetTargetCellCount() > kTargetCapacity;
    if (m_PlanesOnly)
        return;
    for (int cell = 0; cell < data.GetTargetCellCount(); ++cell)
    {
        const bool seen = IsSeen(data.GetTargetVisibility(viewCell, cell), gateBits);
        m_Targets[m_TargetCount++] = TargetEntry {data.GetTargetCell(cell), seen ? 1u : 0u};
    }
}

bool OcclusionBuffer::IsBoxVisible(const Vec3& min, const Vec3& max) const
{
    const Box box {min, max};
    if (!BoxIntersectsPlanes(box, m_Planes, m_PlaneCount))
        return false;
    if (m_PlanesOnly)
        return true;
    bool inAnyTarget = false;
    for (int i = 0; i < m_TargetCount; ++i)
    {
        if (!BoxesOverlap(box, m_Targets[i].box))
            continue;
        // One seen cell is enough, even after unseen cells were met.
        if (m_Targets[i].seen != 0)
            return true;
        inAnyTarget = true;
    }
    return !inAnyTarget;
}

int RuntimeVisibility::Query(std::uint32_t mode, int* outIndices, int capacity, const QueryCamera& camera) const
{
    const int viewCell = FindViewCell(m_Data, camera.GetPosition());
    const bool useBaked = (mode & kQueryUseBakedVisibility) != 0 && viewCell >= 0;
    int count = 0;
    for (int object = 0; object < m_Data.GetStaticObjectCount() && count < capacity; ++object)
    {
        if (useBaked && !IsSeen(m_Data.GetObjectVisibility(viewCell, object), m_GateBits))
            continue;
        if (BoxIntersectsPlanes(m_Data.GetObjectBounds(object), camera.GetPlanes(), camera.GetPlaneCount()))
            outIndices[count++] = object;
    }
    // Runs even when the list stopped at capacity.
    if (m_Buffer != nullptr)
        m_Buffer->Fill(m_Data, useBaked ? viewCell : -1, m_GateBits, camera);
    return count;
}
} // namespace occlusionkit
