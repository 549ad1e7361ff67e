/*
 * Builds collision shapes from cooked convex and triangle meshes. Each shape keeps a reference to
 * its mesh instead of owning it, and registers as a user in its constructor and unregisters in its
 * destructor. The mesh has to outlive the shape.
 */
#include "External/physicskit/MeshShapes.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "External/physicskit/ConvexMesh.h"
#include "External/physicskit/TriangleMesh.h"

namespace physicskit {

namespace {

// Passing false skips the bounds update for each point, so recalcLocalAabb has to follow the loop
// or the hull keeps stale bounds.
std::unique_ptr<btCollisionShape> makeHull(const ConvexMesh& mesh)
{
    auto hull = std::make_unique<btConvexHullShape>();
    for (const Vec3& p : mesh.data().vertices)
        hull->addPoint(btVector3(p.x, p.y, p.z), false);
    hull->recalcLocalAabb();
    return hull;
}

}  // namespace

bool ConvexShapeDesc::isValid() const { return ShapeDesc::isValid() && meshData != nullptr; }
bool TriangleMeshShapeDesc::isValid() const { return ShapeDesc::isValid() && meshData != nullptr; }

// The base initialiser already dereferences meshData, so the descriptor must have passed isValid
// before it gets here.
ConvexShape::ConvexShape(Actor& actor, const ConvexShapeDesc& desc)
    : Shape(actor, desc, makeHull(*desc.meshData)), m_Mesh(*desc.meshData), m_MeshFlags(desc.meshFlags)
{
    m_Mesh.addUser();
}

ConvexShape::~ConvexShape() { m_Mesh.removeUser(); }

void ConvexShape::saveToDesc(ConvexShapeDesc& desc) const
{
    saveCommonToDesc(desc);
    desc.meshData = &m_Mesh;
    desc.meshFlags = m_MeshFlags;
}

float ConvexShape::volume() const { return m_Mesh.volume(); }

Vec3 ConvexShape::localInertia(float mass) const
{
    // The hull's bounding box stands in for the hull.
    const Vec3& min = m_Mesh.data().boundsMin;
    const Vec3& max = m_Mesh.data().boundsMax;
    const float x2 = (max.x - min.x) * (max.x - min.x), y2 = (max.y - min.y) * (max.y - min.y),
                z2 = (max.z - min.z) * (max.z - min.z);
    // Full edge lengths call for the divisor 12. A 2 x 2 x 2 box of mass 3 gives 3 * (4 + 4) / 12
    // = 2 on each axis.
    return Vec3{mass * (y2 + z2) / 12, mass * (x2 + z2) / 12, mass * (x2 + y2) / 12};
}

// The scaled wrapper only points at the mesh's tree, at scale 1, so shapes of one mesh share that
// tree instead of building their own.
TriangleMeshShape::TriangleMeshShape(Actor& actor, const TriangleMeshShapeDesc& desc)
    : Shape(actor, desc, std::make_unique<btScaledBvhTriangleMeshShape>(&desc.meshData->bvh(), btVector3(1, 1, 1))),
      m_Mesh(*desc.meshData), m_MeshFlags(desc.meshFlags), m_PagingMode(desc.meshPagingMode)
{
    m_Mesh.addUser();
}

TriangleMeshShape::~TriangleMeshShape() { m_Mesh.removeUser(); }

void TriangleMeshShape::saveToDesc(TriangleMeshShapeDesc& desc) const
{
    saveCommonToDesc(desc);
    desc.meshData = &m_Mesh;
    desc.meshFlags = m_MeshFlags;
    desc.meshPagingMode = m_PagingMode;
}

}  // namespace physicskit
