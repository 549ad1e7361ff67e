#pragma once

#include <cstdint>

#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/dynamic_array.h"

class Matrix4x4f;
class Mesh;
class ParticleSystem;
struct ParticleSystemLooks;
struct ParticleSystemParticles;
struct ParticleSystemRenderData;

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
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    void CheckConsistency() override;
    void FinishLoad(int awakeMode) override;
    void UpdateRenderer() override;
    float GetSortBias() const override { return m_SortingFudge; }
    // Draws through the current camera; nothing without one.
    void Render(int subsetIndex, const ChannelBindings& channels) override;
    // The draw itself, with the camera's values already in `data`; the
    // view, mesh and mode fields are filled here.
    void RenderParticles(ParticleSystem& system, ParticleSystemRenderData& data, const ChannelBindings& channels);

    // The particles' world bounds after an update; the renderer joins the
    // update list so the scene picks them up before rendering.
    void SetWorldAABB(const AABB& bounds);
    const AABB& GetWorldAABB() const { return m_Bounds; }
    // The world bounds in the render transform's frame, scale ignored.
    AABB CalculateLocalAABB() const;
    float GetSortingFudge() const { return m_SortingFudge; }

    // Keeps the mesh only when it has exactly one submesh, with that
    // submesh as a plain triangle list.
    void UpdateCachedMesh();
    void SetMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetMesh() const { return m_Mesh; }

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
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(float scale) { m_CameraVelocityScale = scale; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(float scale) { m_VelocityScale = scale; }
    float GetLengthScale() const { return m_LengthScale; }
    void SetLengthScale(float scale) { m_LengthScale = scale; }
    void SetSortingFudge(float fudge) { m_SortingFudge = fudge; }

protected:
    void UpdateLocalAABB() override;

private:
    void RenderWithRenderChildren(ParticleSystem& system, const ParticleSystemRenderData& data,
                                  const ChannelBindings& channels);
    void RenderParticleBuffer(ParticleSystem& system, const ParticleSystemRenderData& data,
                              const ParticleSystemParticles& particles, const ChannelBindings& channels);
    void RenderBillboards(const ParticleSystemRenderData& data, const ParticleSystemParticles& particles,
                          const ParticleSystemLooks& looks, const ChannelBindings& channels);
    void RenderMeshParticles(const ParticleSystemRenderData& data, const ParticleSystemParticles& particles,
                             const ParticleSystemLooks& looks, const ChannelBindings& channels);

    int m_RenderMode = kParticleRenderBillboard;
    int m_SortMode = kParticleSortNone;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    PPtr<Mesh> m_Mesh;
    // Resolved at every draw, so a destroyed mesh is never touched.
    PPtr<Mesh> m_CachedMesh;
    dynamic_array<std::uint16_t> m_CachedIndices;
    // The last mesh reported as impossible to draw, so it is reported once.
    int m_ReportedMeshID = 0;
    AABB m_Bounds = AABB::zero;
};

template <class TransferFunction> void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_SortMode, "m_SortMode");
    transfer.Transfer(m_Mesh, "m_Mesh");
}
