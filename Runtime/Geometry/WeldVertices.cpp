/*
 * Finds equal positions with a chained hash table of array slots and compacts the positions in the
 * same pass. Both input checks come before the first write. The loop fills the remap from old to
 * new slots, and the indices are then rewritten through it.
 */
#include "Runtime/Geometry/WeldVertices.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Indices 0 to 65535 reach exactly this many vertices.
constexpr std::size_t kMaxWeldVertices = 65536;
constexpr int kEndOfChain = -1;

std::uint32_t FloatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Masking off the top bit makes 0 and -0 hash alike, as they compare equal.
std::uint32_t HashPosition(const Vector3f& p)
{
    // The factors are odd, so a lone top bit stays a lone top bit after the wrapping
    // multiplication, and the mask removes it.
    const std::uint32_t a = (FloatBits(p.x) + 11u * FloatBits(p.y) - 17u * FloatBits(p.z)) & 0x7FFFFFFFu;
    // Folds high bits down, since the bucket is taken from the low ones.
    return a ^ (a >> 12) ^ (a >> 22);
}

// Must pass before the rewrite, which uses each index unchecked to read the remap.
bool IndicesInRange(const dynamic_array<std::uint16_t>& indices, std::size_t vertexCount)
{
    for (std::uint16_t index : indices)
    {
        if (index >= vertexCount)
        {
            LogConsoleMessageString(FormatString("WeldVertices: index %d is out of range of %d vertices",
                                                 static_cast<int>(index), static_cast<int>(vertexCount)),
                                    0, __FILE__, __LINE__, kLogError);
            return false;
        }
    }
    return true;
}
} // namespace

int WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<std::uint16_t>& indices,
                 dynamic_array<std::uint16_t>& remap)
{
    const std::size_t count = positions.size();
    if (count > kMaxWeldVertices)
    {
        LogConsoleMessageString(FormatString("WeldVertices: %d vertices do not fit 16-bit indices",
                                             static_cast<int>(count)),
                                0, __FILE__, __LINE__, kLogError);
        return 0;
    }
    if (!IndicesInRange(indices, count))
        return 0;

    // A power of two lets a mask pick the bucket: 5 vertices give 8 buckets and mask 7.
    const std::size_t bucketCount = std::bit_ceil(count == 0 ? std::size_t(1) : count);
    dynamic_array<int> scratch(kMemGeometryTemp);
    scratch.SetSize(bucketCount + count);
    int* heads = scratch.data();
    int* links = heads + bucketCount;
    std::fill(heads, heads + bucketCount, kEndOfChain);

    remap.SetSize(count);
    int distinct = 0;
    for (std::size_t j = 0; j < count; ++j)
    {
        // Slot distinct never exceeds j, so compacting overwrites no position still to be read.
        // Positions A, B, A, C become A, B, C with remap 0, 1, 0, 2.
        const Vector3f p = positions[j];
        const std::size_t bucket = HashPosition(p) & (bucketCount - 1);
        int match = heads[bucket];
        while (match != kEndOfChain && !(positions[match] == p))
            match = links[match];
        if (match != kEndOfChain)
        {
            remap[j] = static_cast<std::uint16_t>(match);
            continue;
        }
        remap[j] = static_cast<std::uint16_t>(distinct);
        positions[distinct] = p;
        links[distinct] = heads[bucket];
        heads[bucket] = distinct;
        ++distinct;
    }
    scratch.ClearAndRelease();

    if (static_cast<std::size_t>(distinct) == count)
        return 0;
    positions.SetSize(distinct);
    for (std::uint16_t& index : indices)
        index = remap[index];
    return 1;
}
