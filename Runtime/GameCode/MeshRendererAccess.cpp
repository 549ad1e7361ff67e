#include "Runtime/GameCode/MeshRendererAccess.h"

namespace
{
class NoMeshRenderers final : public MeshRendererAccess
{
public:
    void SetSharedMesh(Component&, int) override {}
    void SetMaterial(Component&, int, int) override {}
};

NoMeshRenderers gNoMeshRenderers;
MeshRendererAccess* gMeshRendererAccess = &gNoMeshRenderers;
} // namespace

int MeshRendererAccess::GetSharedMesh(Component&)
{
    return 0;
}

bool MeshRendererAccess::CalculateObjectBounds(GameObject&, AABB&)
{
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
