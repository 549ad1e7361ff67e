#pragma once

#include <cstdint>
#include <vector>

#include "External/physicskit/KitMath.h"
#include "External/physicskit/UsedByShapes.h"

namespace physicskit {

// A small closed mesh inside a shape that continuous detection sweeps.
// The solver sweeps its inscribed sphere: radius() is the distance from the
// skeleton's centre to its nearest bounding plane.
class CCDSkeleton : public UsedByShapes {
public:
    CCDSkeleton(std::vector<Vec3> points, std::vector<std::uint32_t> indices)
        : m_Points(std::move(points)), m_Indices(std::move(indices))
    {
    }
    const std::vector<Vec3>& points() const { return m_Points; }
    const std::vector<std::uint32_t>& indices() const { return m_Indices; }
    float radius() const;

private:
    std::vector<Vec3> m_Points;
    std::vector<std::uint32_t> m_Indices;
};

}  // namespace physicskit
