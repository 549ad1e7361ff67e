#pragma once

#include <cstdint>

#include "External/physicskit/CookedMesh.h"
#include "External/physicskit/UsedByShapes.h"

namespace physicskit {

// A cooked convex hull: its corner points and outward triangles.
class ConvexMesh : public UsedByShapes {
public:
    explicit ConvexMesh(CookedMesh data) : m_Data(std::move(data)) {}
    const CookedMesh& data() const { return m_Data; }
    std::uint32_t getCount() const { return static_cast<std::uint32_t>(m_Data.indices.size() / 3); }
    // Volume enclosed by the hull's triangles.
    float volume() const;

private:
    CookedMesh m_Data;
};

}  // namespace physicskit
