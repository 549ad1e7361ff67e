/*
 * Holds the pointer through which physics reaches mesh and terrain data, together with the
 * base-class answers used until another implementation is installed. Those answers are false,
 * zero, null or empty, and the pointer itself is never null, so GetPhysicsMeshAccess can hand out
 * a reference. An installed object is not owned here: it must outlive its use or be replaced
 * first.
 */
#include "Runtime/Dynamics/PhysicsMeshAccess.h"

namespace
{
PhysicsMeshAccess gNoMeshes;
PhysicsMeshAccess* gPhysicsMeshAccess = &gNoMeshes;
} // namespace

bool PhysicsMeshAccess::MeshExists(int)
{
    return false;
}

std::uint32_t PhysicsMeshAccess::GetVertexCount(int)
{
    return 0;
}

std::uint32_t PhysicsMeshAccess::GetIndexCount(int)
{
    return 0;
}

physicskit::TriangleMesh* PhysicsMeshAccess::GetSharedTriangleMesh(int)
{
    return nullptr;
}

physicskit::ConvexMesh* PhysicsMeshAccess::GetSharedConvexMesh(int)
{
    return nullptr;
}

physicskit::TriangleMesh* PhysicsMeshAccess::CreateTriangleMesh(int, const Matrix4x4f&, int)
{
    return nullptr;
}

physicskit::ConvexMesh* PhysicsMeshAccess::CreateConvexMesh(int, const Matrix4x4f&, int)
{
    return nullptr;
}

bool PhysicsMeshAccess::AreSharedPhysicsMeshesOutOfDate(int)
{
    return false;
}

void PhysicsMeshAccess::AddMeshUser(int, IntrusiveListNode<Object>&) {}

bool PhysicsMeshAccess::GetTriangle(int, std::uint32_t, std::uint32_t (&)[3])
{
    return false;
}

std::span<const Vector2f> PhysicsMeshAccess::GetTexCoords(int, int)
{
    return {};
}

bool PhysicsMeshAccess::GetClothSourceMesh(int, ClothSourceMesh&)
{
    return false;
}

// Leaves both output vectors unwritten, so a caller must test the result before reading them.
bool PhysicsMeshAccess::GetTerrainPlacement(const Collider&, Vector3f&, Vector3f&)
{
    return false;
}

void SetPhysicsMeshAccess(PhysicsMeshAccess* access)
{
    gPhysicsMeshAccess = access != nullptr ? access : &gNoMeshes;
}

PhysicsMeshAccess& GetPhysicsMeshAccess()
{
    return *gPhysicsMeshAccess;
}
