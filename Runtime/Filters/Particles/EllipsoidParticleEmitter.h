#pragma once

#include "Runtime/Filters/Particles/ParticleEmitter.h"

// Scatters new particles through an ellipsoid, or an ellipsoidal shell, around the emitter.
class EllipsoidParticleEmitter : public ParticleEmitter
{
public:
    using Super = ParticleEmitter;
    static constexpr int kClassID = 15;
    static constexpr const char* kClassName = "EllipsoidParticleEmitter";
    static constexpr bool kIsAbstract = false;

    EllipsoidParticleEmitter(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    static XorShiftRandom& GetRandom();

    Vector3f m_Ellipsoid = Vector3f::one;
    // 0 fills the ellipsoid; towards 1 keeps particles near its surface.
    float m_MinEmitterRange = 0.0f;

protected:
    void InitParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                       std::size_t first) override;
};
