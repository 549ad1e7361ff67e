/*
 * Answers what mesh-shaped particle emitters ask about a mesh named by instance ID, looking it up
 * afresh for each sample request. One shared object serves the requests while it is installed as
 * the hook.
 */
#include "Runtime/Filters/Mesh/MeshParticleAccess.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Filters/Mesh/LoadedMeshChannels.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/ParticleSystem/ParticleMeshAccess.h"

namespace
{
class MeshParticleAccess final : public ParticleMeshAccess
{
public:
    bool GetSampleMesh(int meshInstanceID, ParticleSampleMesh& outMesh) override
    {
        const Mesh* mesh = FindLoadedMesh(meshInstanceID);
        if (mesh == nullptr)
            return false;
        CopySurfaceChannels(*mesh, outMesh);
        // Old triangles go before the submesh test, so a mesh without submeshes succeeds with an
        // empty list.
        outMesh.triangles.clear();
        if (mesh->GetSubMeshCount() == 0)
            return true;
        LabelledUInt32Vector triangles(kMemGeometryTemp);
        // Only submesh 0 supplies triangles, whatever others the mesh has.
        mesh->GetSubMeshTriangles(triangles, 0);
        outMesh.triangles.assign(triangles.begin(), triangles.end());
        return true;
    }
    void AddMeshUser(int meshInstanceID, IntrusiveListNode<Object>& user) override
    {
        AddLoadedMeshUser(meshInstanceID, user);
    }
};

MeshParticleAccess gMeshParticleAccess;
} // namespace

void InstallMeshParticleAccess()
{
    InstalledHooks<ParticleMeshAccess>::Install(&gMeshParticleAccess);
}

void RemoveMeshParticleAccess()
{
    // Another object installed since then stays in place.
    if (InstalledHooks<ParticleMeshAccess>::Installed() == &gMeshParticleAccess)
        InstalledHooks<ParticleMeshAccess>::Install(nullptr);
}
