#pragma once

#include <cstdint>
#include <vector>

#include "External/physicskit/Descriptors.h"

namespace physicskit::test {

// An n x n grid of points spacing apart in the x-z plane, two triangles per
// cell with 16-bit indices; the description points into this object.
struct ClothGrid {
    ClothGrid(int n, float spacing)
    {
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
                points.insert(points.end(), {float(x) * spacing, 0.0f, float(z) * spacing});
        for (int z = 0; z + 1 < n; ++z)
            for (int x = 0; x + 1 < n; ++x) {
                const auto corner = static_cast<std::uint16_t>(z * n + x);
                const auto below = static_cast<std::uint16_t>(corner + n);
                triangles.insert(triangles.end(), {corner, below, static_cast<std::uint16_t>(corner + 1), static_cast<std::uint16_t>(corner + 1),
                                                   below, static_cast<std::uint16_t>(below + 1)});
            }
    }

    ClothMeshDesc desc(std::uint32_t flags = 0)
    {
        ClothMeshDesc d;
        d.numVertices = static_cast<std::uint32_t>(points.size() / 3);
        d.numTriangles = static_cast<std::uint32_t>(triangles.size() / 3);
        d.points = points.data();
        d.triangles = triangles.data();
        d.triangleStrideBytes = 6;
        d.flags = MeshFlag16BitIndices | flags;
        return d;
    }

    std::vector<float> points;
    std::vector<std::uint16_t> triangles;
};

}  // namespace physicskit::test
