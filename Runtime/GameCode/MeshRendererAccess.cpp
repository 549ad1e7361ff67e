/*
 * Supplies do-nothing answers for mesh filters and renderers, and the switch that puts a real
 * implementation in their place or, on null, takes it out again.
 */
#include "Runtime/GameCode/MeshRendererAccess.h"

namespace
{
// The base's bodies do nothing.
MeshRendererAccess gNoMeshRenderers;
MeshRendererAccess* gMeshRendererAccess = &gNoMeshRenderers;
} // namespace

void MeshRendererAccess::SetSharedMesh(Component&, int)
{
}

void MeshRendererAccess::SetMaterial(Component&, int, int)
{
}

int MeshRendererAccess::GetSharedMesh(Component&)
{
    return 0;
}

bool MeshRendererAccess::CalculateObjectBounds(GameObject&, AABB&)
{
    // outBounds stays as it was, so the result must be checked first.
    return false;
}

void SetMeshRendererAccess(MeshRendererAccess* access)
{
    gMeshRendererAccess = access != nullptr ? access : &gNoMeshRenderers;
}

MeshRendererAccess& GetMeshRendererAccess()
{
    return *gMeshRendererAccess;
}
