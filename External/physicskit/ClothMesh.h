#pragma once

#include <cstdint>

#include "External/physicskit/CookedMesh.h"
#include "External/physicskit/Descriptors.h"
#include "External/physicskit/UsedByShapes.h"

namespace physicskit {

// A cooked cloth mesh; the cloths made from it share it, and the SDK keeps
// it while any of them lives.
class ClothMesh : public UsedByShapes {
public:
    ClothMesh(CookedMesh data, std::uint32_t flags) : m_Data(std::move(data)), m_Flags(flags) {}
    ClothMesh(const ClothMesh&) = delete;
    ClothMesh& operator=(const ClothMesh&) = delete;

    std::uint32_t getVertexCount() const { return static_cast<std::uint32_t>(m_Data.vertices.size()); }
    std::uint32_t getTriangleCount() const { return static_cast<std::uint32_t>(m_Data.indices.size() / 3); }
    bool isTearable() const { return (m_Flags & ClothMeshTearable) != 0; }
    const CookedMesh& data() const { return m_Data; }

private:
    CookedMesh m_Data;
    std::uint32_t m_Flags;
};

}  // namespace physicskit
