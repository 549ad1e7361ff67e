#pragma once

#include <cstdint>
#include <memory>

#include "External/physicskit/CookedMesh.h"
#include "External/physicskit/UsedByShapes.h"

class btTriangleIndexVertexArray;
class btBvhTriangleMeshShape;

namespace physicskit {

// Cooked triangle soup with its bounding-volume tree; shapes share it.
class TriangleMesh : public UsedByShapes {
public:
    explicit TriangleMesh(CookedMesh data);
    ~TriangleMesh();
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;

    std::uint32_t getCount() const { return static_cast<std::uint32_t>(m_Data.indices.size() / 3); }
    const CookedMesh& data() const { return m_Data; }
    // Corners of triangle face, in the mesh's own frame.
    void triangle(std::uint32_t face, Vec3 corners[3]) const;
    btBvhTriangleMeshShape& bvh() const { return *m_Bvh; }

private:
    CookedMesh m_Data;
    std::unique_ptr<btTriangleIndexVertexArray> m_Arrays;
    std::unique_ptr<btBvhTriangleMeshShape> m_Bvh;
};

}  // namespace physicskit
