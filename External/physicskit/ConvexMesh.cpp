/*
 * Derives the volume of a cooked hull from its index triples on each call; nothing is cached.
 */
#include "External/physicskit/ConvexMesh.h"

#include <cmath>

namespace physicskit {

float ConvexMesh::volume() const
{
    // Sum of the signed tetrahedra from the origin to each triangle.
    double sixVolume = 0;
    const auto& v = m_Data.vertices;
    const auto& idx = m_Data.indices;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vec3& a = v[idx[i]];
        const Vec3& b = v[idx[i + 1]];
        const Vec3& c = v[idx[i + 2]];
        sixVolume += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                     double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                     double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
    }
    // Triangles wound the other way make the sum negative, so the sign is dropped; a unit cube
    // sums to 6 and gives 1.
    return static_cast<float>(std::fabs(sixVolume) / 6.0);
}

}  // namespace physicskit
