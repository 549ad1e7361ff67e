/*
 * Converts 16-bit strips to triangle lists, and a 32-bit triangle list to one strip through
 * Stripifier. WriteStripTriangles and CountNonDegenerateStripTriangles skip the same triangles, so
 * three times the count is exactly the room the output needs.
 */
#include "Runtime/Filters/Mesh/TriangleStrips.h"

#include "Runtime/Filters/Mesh/Stripifier.h"

namespace
{
bool IsDegenerate(std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    return a == b || b == c || a == c;
}

template <class Index>
Index* WriteStripTriangles(const std::uint16_t* strip, int count, Index* out)
{
    for (int j = 0; j + 2 < count; ++j)
    {
        if (IsDegenerate(strip[j], strip[j + 1], strip[j + 2]))
            continue;
        // Parity follows the place in the strip, not the number of triangles written, so skipped
        // ones still count. The strip 0, 1, 2, 3 gives (0, 1, 2) and (2, 1, 3).
        const bool odd = (j & 1) != 0;
        *out++ = strip[odd ? j + 1 : j];
        *out++ = strip[odd ? j : j + 1];
        *out++ = strip[j + 2];
    }
    return out;
}
} // namespace

int CountNonDegenerateStripTriangles(const std::uint16_t* strip, int count)
{
    int triangles = 0;
    for (int j = 0; j + 2 < count; ++j)
        if (!IsDegenerate(strip[j], strip[j + 1], strip[j + 2]))
            ++triangles;
    return triangles;
}

void StripToTriangleList(const std::uint16_t* strip, int count, std::uint16_t* triangles)
{
    WriteStripTriangles(strip, count, triangles);
}

void StripToTriangleList32(const std::uint16_t* strip, int count, std::uint32_t* triangles)
{
    WriteStripTriangles(strip, count, triangles);
}

bool AppendStripAsTriangles(const std::uint16_t* strip, int count, LabelledUInt32Vector& triangles)
{
    const std::size_t oldSize = triangles.size();
    if (!triangles.SetSize(oldSize + 3 * static_cast<std::size_t>(CountNonDegenerateStripTriangles(strip, count)), true))
        return false;
    // The pointer is taken after the resize, which may have moved the data.
    WriteStripTriangles(strip, count, triangles.data() + oldSize);
    return true;
}

int StripifyTriangles(const std::uint32_t* indices, int indexCount, LabelledUInt32Vector& strip)
{
    if (indexCount < 3)
        return 0;
    Stripifier stripifier;
    std::uint32_t stripCount = 0;
    dynamic_array<std::uint32_t> lengths(kMemGeometryTemp);
    dynamic_array<std::uint32_t> vertices(kMemGeometryTemp);
    // The division drops an incomplete triangle: 7 indices make 2 triangles. The caller's strip is
    // not touched before all steps have succeeded.
    if (!stripifier.Init(nullptr, indices, static_cast<std::uint32_t>(indexCount / 3)) ||
        !stripifier.Compute(stripCount, lengths, vertices) || stripCount != 1)
        return 0;
    return strip.Assign(vertices.begin(), vertices.end()) ? 1 : 0;
}
