/*
 * Connects the legacy particle classes to code that knows them only through a hook interface, and
 * reseeds their shared random generators by index.
 */
#include "Runtime/Filters/Particles/LegacyParticleHooks.h"

#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Misc/InstalledHooks.h"

namespace
{
// The casts are unchecked, so callers must pass a component that really is a MeshParticleEmitter.
class MeshEmitterMesh final : public MeshParticleEmitterHooks
{
public:
    PPtr<Mesh> GetMesh(Component& emitter) override { return static_cast<MeshParticleEmitter&>(emitter).GetMesh(); }
    void SetMesh(Component& emitter, PPtr<Mesh> mesh) override { static_cast<MeshParticleEmitter&>(emitter).SetMesh(mesh); }
};

// Has static lifetime because its address is what gets installed.
MeshEmitterMesh gMeshEmitterMesh;
} // namespace

void InstallLegacyParticleHooks()
{
    InstalledHooks<MeshParticleEmitterHooks>::Install(&gMeshEmitterMesh);
}

void RemoveLegacyParticleHooks()
{
    // Installing null withdraws the object again.
    InstalledHooks<MeshParticleEmitterHooks>::Install(nullptr);
}

void ReseedLevelRandomGenerator(int index, unsigned seed)
{
    // The numbers are a contract with the caller and must keep their meaning; any other index is
    // ignored.
    switch (index)
    {
    case 0: Cloth::GetSharedRandom().SetSeed(seed); break;
    case 1: ParticleAnimator::GetRandom().SetSeed(seed); break;
    case 2: EllipsoidParticleEmitter::GetRandom().SetSeed(seed); break;
    case 3: MeshParticleEmitter::GetRandom().SetSeed(seed); break;
    case 4: ParticleEmitter::GetRandom().SetSeed(seed); break;
    default: break;
    }
}
