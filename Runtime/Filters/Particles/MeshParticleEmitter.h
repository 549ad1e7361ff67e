#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"

class Mesh;

// Starts new particles on the vertices or the triangles of a mesh, optionally
// pushed along the surface normal. A mesh filter on the same game object
// hands over its mesh.
class MeshParticleEmitter : public ParticleEmitter
{
public:
    using Super = ParticleEmitter;
    static constexpr int kClassID = 87;
    static constexpr const char* kClassName = "MeshParticleEmitter";
    static constexpr bool kIsAbstract = false;

    MeshParticleEmitter(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // Leaves the mesh alone.
    void Reset() override;

    static XorShiftRandom& GetRandom();

    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    int GetSystematicCursor() const { return m_SystematicCursor; }

    bool m_InterpolateTriangles = false;
    // Walks the vertices in order instead of drawing them.
    bool m_Systematic = false;
    float m_MinNormalVelocity = 0.0f;
    float m_MaxNormalVelocity = 0.0f;

protected:
    void InitParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                       std::size_t first) override;

private:
    PPtr<Mesh> m_Mesh;
    int m_SystematicCursor = 0;
};
