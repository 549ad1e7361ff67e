/*
 * Places each new particle at a random point of a scaled unit ball, turns it by the emitter's
 * rotation and adds random and tangential velocity. The base class supplies the energy, the
 * starting base and the final setup, which run in a fixed order around this work.
 */
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"

#include <cmath>
#include <cstdint>

#include "Runtime/Graphics/ParticleSystem/ParticleRandom.h"
#include "Runtime/Serialize/MathSerializeTraits.h"

namespace
{
constexpr std::uint32_t kEllipsoidSeed = 3;
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)

XorShiftRandom& EllipsoidParticleEmitter::GetRandom()
{
    // One generator serves all emitters of this class, so each emission shifts the sequence the
    // next one sees. Reordering the draws below would change the particles a given seed produces.
    static XorShiftRandom random(kEllipsoidSeed);
    return random;
}

template <class TransferFunction> void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", kParticleFieldHideInEditor);
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}

void EllipsoidParticleEmitter::InitParticles(ParticleArray& particles, const Vector3f& velocity,
                                             const Matrix3x3f& rotation, std::size_t first)
{
    XorShiftRandom& random = GetRandom();
    const float deltaTime = GetFrameDeltaTime();
    for (std::size_t i = first; i < particles.size(); ++i)
    {
        Particle& particle = particles[i];
        InitParticleEnergy(random, particle, deltaTime);
        const Vector3f base = InitParticleBase(random, velocity, deltaTime);

        const Vector3f direction = RandomOnUnitSphere(random);
        // The cube root spreads points evenly by volume instead of crowding the centre. The
        // minimum range is therefore a volume fraction: 0.125 gives a smallest relative radius of
        // 0.5.
        const Vector3f offset =
            ScaleComponents(m_Ellipsoid, direction) * std::cbrt(random.FloatBetween(m_MinEmitterRange, 1.0f));
        particle.position = base + rotation.MultiplyVector3(offset);
        particle.velocity = velocity + rotation.MultiplyVector3(ScaleComponents(rndVelocity, RandomInsideUnitSphere(random)));

        // Horizontal and at right angles to the offset: (3, 0, 4) gives (0.8, 0, -0.6).
        const Vector3f around = NormalizeSafe(Vector3f(offset.z, 0.0f, -offset.x));
        const Vector3f across = NormalizeSafe(Vector3f(offset.x, 0.0f, -offset.y));
        const Vector3f outwards = NormalizeSafe(offset);
        particle.velocity += rotation.MultiplyVector3(tangentVelocity.x * around) +
                             rotation.MultiplyVector3(tangentVelocity.y * across) +
                             rotation.MultiplyVector3(tangentVelocity.z * outwards);

        InitParticleEnd(random, particle);
        m_Info.bounds.Encapsulate(particle.position);
    }
}
