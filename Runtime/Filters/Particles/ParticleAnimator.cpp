/*
 * Steps a particle array forward by one frame: ages each particle, drops the dead, then recolours,
 * pushes, moves and grows the rest while rebuilding the bounds. UpdateAnimator is the way in and
 * relies on the caller having filled the size, energy, space and emission fields of the info
 * beforehand. A three-state autodestruct value remembers across frames whether particles have been
 * seen, which decides when an empty array leads to the game object being destroyed.
 */
#include "Runtime/Filters/Particles/ParticleAnimator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/CloneObject.h"
#include "Runtime/Serialize/MathSerializeTraits.h"

namespace
{
constexpr std::uint32_t kAnimatorSeed = 2;
// At the delayed calls' next run.
constexpr float kDestroyAtNextRun = -100.0f;
} // namespace

ParticleAnimator::ParticleAnimator(MemLabelId label, ObjectCreationMode mode)
    : Super(label, mode),
      m_ColorAnimation {ColorRGBA32(255, 255, 255, 10), ColorRGBA32(255, 255, 255, 180), ColorRGBA32(255, 255, 255, 255),
                        ColorRGBA32(255, 255, 255, 180), ColorRGBA32(255, 255, 255, 10)}
{
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)

XorShiftRandom& ParticleAnimator::GetRandom()
{
    static XorShiftRandom random(kAnimatorSeed);
    return random;
}

template <class TransferFunction> void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    static constexpr const char* kColorNames[kColorSteps] = {"colorAnimation[0]", "colorAnimation[1]",
                                                             "colorAnimation[2]", "colorAnimation[3]",
                                                             "colorAnimation[4]"};
    Super::Transfer(transfer);
    transfer.Transfer(doesAnimateColor, "Does Animate Color?");
    transfer.Align();
    for (int i = 0; i < kColorSteps; ++i)
        transfer.Transfer(m_ColorAnimation[i], kColorNames[i], kParticleFieldHideInEditor);
    transfer.Transfer(worldRotationAxis, "worldRotationAxis");
    transfer.Transfer(localRotationAxis, "localRotationAxis");
    transfer.Transfer(sizeGrow, "sizeGrow", kParticleFieldHideInEditor);
    transfer.Transfer(rndForce, "rndForce", kParticleFieldHideInEditor);
    transfer.Transfer(force, "force", kParticleFieldHideInEditor);
    transfer.Transfer(damping, "damping", kParticleFieldHideInEditor);
    transfer.Transfer(stopSimulation, "stopSimulation", kParticleFieldHiddenInInspector);
    // Stored as a plain on/off flag, so whether particles were seen is not saved. Only a streamed
    // read writes it back; other transfers leave the state as it is.
    bool autodestruct = GetAutodestruct();
    transfer.Transfer(autodestruct, "autodestruct");
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
        SetAutodestruct(autodestruct);
}

void ParticleAnimator::SetAutodestruct(bool on)
{
    if (!on)
        m_Autodestruct = kAutodestructOff;
    else if (m_Autodestruct == kAutodestructOff)
        m_Autodestruct = kAutodestructArmed;
}

// The caller's array needs room for kColorSteps entries.
void ParticleAnimator::GetColorAnimation(ColorRGBAf* colors) const
{
    for (int i = 0; i < kColorSteps; ++i)
        colors[i] = ColorRGBAf::FromBytes(m_ColorAnimation[i]);
}

void ParticleAnimator::SetColorAnimation(const ColorRGBAf* colors)
{
    for (int i = 0; i < kColorSteps; ++i)
        m_ColorAnimation[i] = ColorRGBABytes::FromColorRGBA(colors[i]);
}

// Does not look at the particles itself; callers ask once the array is empty. While merely armed,
// it takes an emitter that has emitted and is now switched off.
bool ParticleAnimator::ShouldAutoDestruct(const EmitterParticleInfo& info) const
{
    if (m_Autodestruct == kAutodestructOff || !GetPlayingFlag())
        return false;
    if (m_Autodestruct == kAutodestructSawParticles)
        return true;
    return info.hasEmitted && !info.isEmitting;
}

void ParticleAnimator::UpdateAnimator(ParticleArray& particles, EmitterParticleInfo& info, float deltaTime)
{
    if (particles.empty())
    {
        if (ShouldAutoDestruct(info))
            ScheduleDelayedDestroy(GetGameObject(), kDestroyAtNextRun);
        return;
    }
    // Recorded before the stopSimulation return, so a frozen system still counts as having had
    // particles.
    if (m_Autodestruct == kAutodestructArmed)
        m_Autodestruct = kAutodestructSawParticles;
    if (stopSimulation)
        return;
    info.bounds.Init();
    AnimateParticles(particles, info, deltaTime);
    // Bounds the size at the end of the longest life: size 0.1, sizeGrow 0.5 and energy 2 give 0.1
    // * 1.5^2 = 0.225. Shrinking particles keep the value the emitter set.
    if (sizeGrow >= 0.0f)
        info.maxGrownSize = info.maxParticleSize * std::pow(1.0f + sizeGrow, info.maxEnergy);
}

// Sums both axes in the space the particles live in, turning whichever is given in the other one.
// Without a transform the two spaces are taken as the same.
Vector3f ParticleAnimator::GetRotationAxis(bool worldSpace) const
{
    const Transform* transform = GetGameObject()->QueryComponent<Transform>();
    if (transform == nullptr)
        return worldRotationAxis + localRotationAxis;
    return worldSpace ? worldRotationAxis + transform->TransformDirection(localRotationAxis)
                      : localRotationAxis + transform->InverseTransformDirection(worldRotationAxis);
}

void ParticleAnimator::AnimateParticles(ParticleArray& particles, EmitterParticleInfo& info, float deltaTime)
{
    const Vector3f axis = deltaTime * GetRotationAxis(info.useWorldSpace);
    // A power of the step keeps the result independent of the frame rate: damping 0.5 over two
    // steps of 0.5 s multiplies by 0.7071 twice, which is 0.5 after one second. Growth works the
    // same way.
    const float dampingFactor = std::pow(damping, deltaTime);
    const float growth = std::pow(1.0f + sizeGrow, deltaTime);
    const Vector3f forceStep = deltaTime * force;
    const Vector3f randomBound = deltaTime * rndForce;
    // Reversed, so the index grows with the life left.
    const ColorRGBA32 ramp[kColorSteps] = {m_ColorAnimation[4], m_ColorAnimation[3], m_ColorAnimation[2],
                                           m_ColorAnimation[1], m_ColorAnimation[0]};
    XorShiftRandom& random = GetRandom();

    for (std::size_t i = 0; i < particles.size();)
    {
        Particle& particle = particles[i];
        particle.energy -= deltaTime;
        if (particle.energy <= 0.0f)
        {
            // The index stays put so that a particle moved into this slot is not skipped.
            KillParticle(particles, i);
            continue;
        }
        if (doesAnimateColor)
        {
            // A start energy of 0 gives infinity here, which the clamp turns into birth.
            const float t = std::min(particle.energy * 4.0f / particle.startEnergy, 4.0f - 0.00001f);
            // With a start energy of 3 and 0.75 left, t is 1: k is 1 and the weight 0, which
            // selects ramp[1], the fourth stored colour. Clamping below 4 keeps k at 3 or less, so
            // ramp[k + 1] stays inside the array.
            const unsigned k = static_cast<unsigned>(t);
            particle.color = LerpColorRGBA32(ramp[k], ramp[k + 1],
                                             static_cast<unsigned>((t - static_cast<float>(k)) * 255.0f + 0.5f));
        }
        // Damping acts on the old velocity only; this step's forces come after it, and the
        // position then moves by the new velocity.
        particle.velocity = particle.velocity * dampingFactor + forceStep;
        particle.velocity += random.RandomInBox(randomBound);
        particle.velocity += Cross(axis, particle.velocity);
        particle.position += deltaTime * particle.velocity;
        particle.size *= growth;
        info.bounds.Encapsulate(particle.position);
        particle.rotation += deltaTime * particle.angularVelocity;
        ++i;
    }
}
