#pragma once

#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/AABB.h"

class Matrix4x4f;
class ParticleSystem;
struct ParticleSystemParticles;

enum ParticleSystemRenderMode
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretch = 1,
    kParticleRenderHorizontalBillboard = 2,
    kParticleRenderVerticalBillboard = 3,
    kParticleRenderMesh = 4
};

enum ParticleSystemSortMode
{
    kParticleSortNone = 0,
    kParticleSortDistance = 1,
    kParticleSortRemainingLifetimeDescending = 2,
    kParticleSortRemainingLifetimeAscending = 3
};

// Draws the particles of the ParticleSystem on its game object. What the
// system's update needs of it lives here: the render and sort modes, the
// bounds the system hands over, the lifetime sort and the mesh mode's axis
// stream.
class ParticleSystemRenderer final : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 199;
    static constexpr const char* kClassName = "ParticleSystemRenderer";
    static constexpr bool kIsAbstract = false;

    ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    void Render(int subsetIndex, const ChannelBindings& channels) override;

    // The particles' world bounds after an update; the renderer joins the
    // update list so the scene picks them up before rendering.
    void SetWorldAABB(const AABB& bounds);
    const AABB& GetWorldAABB() const { return m_Bounds; }

    // Gives the system and its render children (sub-emitters without a
    // renderer of their own, recursively) the axis-of-rotation stream.
    static void EnableAxisOfRotationForMeshMode(ParticleSystem& system);

    // Orders the buffer in place: by view depth under `matrix` (farthest
    // first) for Distance, by remaining lifetime for modes 2 and 3. Other
    // modes leave it alone.
    static void SortParticles(const Matrix4x4f& matrix, ParticleSystemParticles& particles, int sortMode);

    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    int GetSortMode() const { return m_SortMode; }
    void SetSortMode(int mode) { m_SortMode = mode; }

private:
    int m_RenderMode = kParticleRenderBillboard;
    int m_SortMode = kParticleSortNone;
    AABB m_Bounds = AABB::zero;
};
