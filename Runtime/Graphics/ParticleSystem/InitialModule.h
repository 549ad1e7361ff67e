#pragma once

#include <cstddef>

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Utilities/XorShiftRandom.h"

struct ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// The start values of new particles and the per-step gravity. Runs whether
// or not it is enabled; it is always stored enabled.
class InitialModule final : public ParticleSystemModule
{
public:
    DECLARE_PARTICLE_MODULE(InitialModule)
    InitialModule() : ParticleSystemModule(true) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    void CheckConsistency() override;
    bool IsProcedural() const override;

    // Seeds the generator with the stored seed, or with the next value of
    // this module kind's process-wide counter when that is 0.
    void AwakeFromLoad(const ParticleSystemReadOnlyState& roState);
    // In the system's simulation space.
    Vector3f GetGravity(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state) const;
    // Gravity into velocity; this step's animated and angular velocities cleared.
    void Update(ParticleSystemParticles& particles, std::size_t from, std::size_t to, float dt,
                const Vector3f& gravity) const;
    // Start values of particles [first, count) emitted at `time` of the
    // cycle, at the emitter matrix; the system applies the start speed later.
    void Start(ParticleSystemParticles& particles, const ParticleSystemReadOnlyState& roState, const Matrix4x4f& matrix,
               std::size_t first, float time);

    MinMaxCurve& GetStartLifetime() { return m_StartLifetime; }
    const MinMaxCurve& GetStartLifetime() const { return m_StartLifetime; }
    MinMaxCurve& GetStartSpeed() { return m_StartSpeed; }
    const MinMaxCurve& GetStartSpeed() const { return m_StartSpeed; }
    MinMaxGradient& GetStartColor() { return m_StartColor; }
    const MinMaxGradient& GetStartColor() const { return m_StartColor; }
    MinMaxCurve& GetStartSize() { return m_StartSize; }
    const MinMaxCurve& GetStartSize() const { return m_StartSize; }
    MinMaxCurve& GetStartRotation() { return m_StartRotation; }
    const MinMaxCurve& GetStartRotation() const { return m_StartRotation; }
    float GetGravityModifier() const { return m_GravityModifier; }
    void SetGravityModifier(float modifier) { m_GravityModifier = modifier; }
    float GetInheritVelocity() const { return m_InheritVelocity; }
    int GetMaxNumParticles() const { return m_MaxNumParticles; }
    void SetMaxNumParticles(int count) { m_MaxNumParticles = count; }
    XorShiftRandom& GetRandom() { return m_Random; }

private:
    MinMaxCurve m_StartLifetime;
    MinMaxCurve m_StartSpeed;
    MinMaxGradient m_StartColor;
    MinMaxCurve m_StartSize;
    MinMaxCurve m_StartRotation;
    float m_GravityModifier = 0.0f;
    float m_InheritVelocity = 0.0f;
    int m_MaxNumParticles = 1000;
    XorShiftRandom m_Random;
};

template <class TransferFunction> void InitialModule::Transfer(TransferFunction& transfer)
{
    m_Enabled = true;
    TransferEnabled(transfer);
    transfer.Transfer(m_StartLifetime, "startLifetime");
    transfer.Transfer(m_StartSpeed, "startSpeed");
    transfer.Transfer(m_StartColor, "startColor");
    transfer.Transfer(m_StartSize, "startSize");
    transfer.Transfer(m_StartRotation, "startRotation");
    transfer.Transfer(m_GravityModifier, "gravityModifier");
    transfer.Transfer(m_InheritVelocity, "inheritVelocity");
    transfer.Transfer(m_MaxNumParticles, "maxNumParticles");
}
