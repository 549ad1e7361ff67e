/*
 * Presents cooked triangle data to Bullet as a shape with a bounding-volume tree. Bullet reads the
 * vertices and indices in place, so the cooked data has to outlive both Bullet objects and keep
 * its buffers.
 */
#include "External/physicskit/TriangleMesh.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

namespace physicskit {

// Everything is read from m_Data, as the parameter has been moved from.
TriangleMesh::TriangleMesh(CookedMesh data) : m_Data(std::move(data))
{
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(getCount());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m_Data.indices.data());
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(m_Data.vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_Data.vertices.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    m_Arrays = std::make_unique<btTriangleIndexVertexArray>();
    m_Arrays->addIndexedMesh(part, PHY_INTEGER);
    m_Bvh = std::make_unique<btBvhTriangleMeshShape>(m_Arrays.get(), true);
}

TriangleMesh::~TriangleMesh() = default;

// The caller must keep face below getCount(); it is not checked here.
void TriangleMesh::triangle(std::uint32_t face, Vec3 corners[3]) const
{
    for (int i = 0; i < 3; ++i)
        corners[i] = m_Data.vertices[m_Data.indices[std::size_t(face) * 3 + i]];
}

}  // namespace physicskit
