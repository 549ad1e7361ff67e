/*
 * Gives newborn particles their start state and applies gravity to living ones. AwakeFromLoad
 * seeds the generator that Start then draws from, so it has to come first for the seed to take
 * effect. The vector from GetGravity is meant for Update, which adds it to the stored velocity and
 * resets the velocities that are rebuilt in each step.
 */
#include "Runtime/Graphics/ParticleSystem/InitialModule.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/ParticleSystem/ParticleRandom.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSeedCounter.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"

namespace
{
constexpr float kShortestStartLifetime = 0.05f;
std::atomic<std::uint32_t> s_NextSeed{1};
} // namespace

void InitialModule::CheckConsistency()
{
    // This bounds only the curve's scalar; Start separately keeps the evaluated lifetime and size
    // from going below 0.
    m_StartLifetime.SetScalar(std::max(m_StartLifetime.GetScalar(), kShortestStartLifetime));
    m_StartSize.SetScalar(std::max(m_StartSize.GetScalar(), 0.0f));
}

// Depends on the start lifetime alone: any state other than these two makes the module
// non-procedural, whatever the other curves are.
bool InitialModule::IsProcedural() const
{
    return m_StartLifetime.GetState() == kMinMaxCurveScalar || m_StartLifetime.GetState() == kMinMaxCurveCurve;
}

void InitialModule::AwakeFromLoad(const ParticleSystemReadOnlyState& roState)
{
    m_Random.SetSeed(PickParticleSeed(roState.randomSeed, s_NextSeed));
}

Vector3f InitialModule::GetGravity(const ParticleSystemReadOnlyState& roState, const ParticleSystemState& state) const
{
    const PhysicsManager* physics = GetPhysicsManager();
    // Without a physics manager there is no gravity.
    const Vector3f gravity = physics != nullptr ? m_GravityModifier * physics->GetGravity() : Vector3f::zero;
    if (!roState.moveWithTransform)
        return gravity;
    // Transformed as a vector, so the emitter's position has no influence but its scale does: with
    // a uniform scale of 2, a gravity of -10 becomes -5 in local units.
    Matrix4x4f worldToLocal;
    InvertAffineMatrix4x4(state.emitterMatrix, worldToLocal);
    return worldToLocal.MultiplyVector3(gravity);
}

void InitialModule::Update(ParticleSystemParticles& particles, std::size_t from, std::size_t to, float dt,
                           const Vector3f& gravity) const
{
    const Vector3f step = dt * gravity;
    for (std::size_t i = from; i < to; ++i)
    {
        particles.animatedVelocity[i] = Vector3f::zero;
        particles.velocity[i] = particles.velocity[i] + step;
        particles.angularVelocity[i] = 0.0f;
    }
}

// The new particles must already be counted in the buffer, as the loop runs from first to its
// current end.
void InitialModule::Start(ParticleSystemParticles& particles, const ParticleSystemReadOnlyState& roState,
                          const Matrix4x4f& matrix, std::size_t first, float time)
{
    const float t = time / roState.lengthInSec;
    const Vector3f position(matrix.Get(0, 3), matrix.Get(1, 3), matrix.Get(2, 3));
    // The velocity set here is only the emitter's z axis, with any scale of the matrix still in
    // its length.
    const Vector3f direction = matrix.MultiplyVector3(Vector3f::zAxis);
    for (std::size_t i = first; i < particles.GetParticleCount(); ++i)
    {
        // One draw per particle serves colour, size, lifetime and rotation, so their random
        // variations go together. It is also kept in randomValue.
        const float r = RandomFloat01(m_Random);
        particles.color[i] = m_StartColor.Evaluate(t, r);
        particles.size[i] = std::max(m_StartSize.Evaluate(t, r), 0.0f);
        // Both fields start equal; lifetime is what later gets reduced, while startLifetime
        // remains as the reference for shares such as the collision energy loss.
        particles.lifetime[i] = particles.startLifetime[i] = std::max(m_StartLifetime.Evaluate(t, r), 0.0f);
        particles.rotation[i] = m_StartRotation.Evaluate(t, r);
        particles.position[i] = position;
        particles.velocity[i] = direction;
        particles.animatedVelocity[i] = Vector3f::zero;
        particles.angularVelocity[i] = 0.0f;
        particles.randomValue[i] = r;
        // The axis and the emit accumulator are optional arrays, written only when the particle
        // buffer is flagged as using them.
        if (particles.usesAxisOfRotation)
            particles.axisOfRotation[i] = Vector3f::zAxis;
        if (particles.usesEmitAccumulator)
            particles.emitAccumulator[i] = 0.0f;
    }
}
