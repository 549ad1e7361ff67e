#include "Runtime/Dynamics/PhysicsMeshAccess.h"

namespace
{
PhysicsMeshAccess gNoMeshes;
PhysicsMeshAccess* gPhysicsMeshAccess = &gNoMeshes;
} // namespace

int PhysicsMeshAccess::GetColliderMesh(const Collider&)
{
    return 0;
}

bool PhysicsMeshAccess::GetTriangle(int, std::uint32_t, std::uint32_t (&)[3])
{
    return false;
}

std::span<const Vector2f> PhysicsMeshAccess::GetTexCoords(int, int)
{
    return {};
}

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
