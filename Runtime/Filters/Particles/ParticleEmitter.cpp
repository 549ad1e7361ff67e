/*
 * Keeps a linked list of active emitters and, once per frame, has each one create its due
 * particles and then pass the array to the animator and the collider. EmitForTimeStep turns the
 * emission settings into a count, EmitParticles grows the array and works out the shared velocity,
 * and the virtual InitParticles fills the new slots. The info record is refreshed before these
 * steps because they read it. Two emitter positions, the last and the current, span the path along
 * which new particles are spread. Scripts can also add, read or replace particles directly.
 */
#include "Runtime/Filters/Particles/ParticleEmitter.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/LegacyParticleHooks.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/Geometry/Rotation.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr std::uint32_t kEmitterSeed = 5;

IntrusiveList<ParticleEmitter>& EmitterList()
{
    static IntrusiveList<ParticleEmitter> list;
    return list;
}

// Without a time manager the step is 0, which makes UpdateParticleEmitters return early.
float CurrentDeltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}
// A particle from a script's record, angles in degrees; its start energy is
// never below what it has left.
Particle ParticleFromScript(const ScriptParticle& record)
{
    Particle particle {};
    particle.position = record.position;
    particle.velocity = record.velocity;
    particle.size = record.size;
    particle.rotation = DegreesToParticleRadians(record.rotation);
    particle.angularVelocity = DegreesToParticleRadians(record.angularVelocity);
    particle.energy = record.energy;
    // Keeps the fraction of life left at 1 or below, which is what the animator's colour ramp is
    // built on.
    particle.startEnergy = std::max(record.energy, record.startEnergy);
    particle.color = ColorRGBABytes::FromColorRGBA(record.color);
    return particle;
}
} // namespace

ParticleEmitter::ParticleEmitter(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

// The list links nodes inside the emitters themselves, so a destroyed emitter must leave it first.
ParticleEmitter::~ParticleEmitter() { m_ListNode.Unlink(); }

IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)

XorShiftRandom& ParticleEmitter::GetRandom()
{
    static XorShiftRandom random(kEmitterSeed);
    return random;
}

// A one-shot emitter fires only while its array is empty, so clearing it here lets the burst
// happen again after loading.
void ParticleEmitter::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    if (IsActive())
        ResetEmitterPositions();
    if (oneShot)
        m_Particles.clear();
    UpdateListMembership();
}

void ParticleEmitter::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    // Forgets past emission, so an armed animator does not treat the emitter as finished when it
    // becomes active again.
    m_Info.hasEmitted = false;
    m_ListNode.Unlink();
}

void ParticleEmitter::UpdateListMembership()
{
    if (IsActive())
    {
        // Active emitters can pass here many times; the check keeps a node from being inserted
        // twice.
        if (!m_ListNode.IsLinked())
            EmitterList().PushBack(m_ListNode);
    }
    else
        m_ListNode.Unlink();
}

void ParticleEmitter::UpdateParticleEmitters()
{
    const float deltaTime = CurrentDeltaTime();
    if (deltaTime < 0.0001f)
        return;
    IntrusiveList<ParticleEmitter>& list = EmitterList();
    for (IntrusiveListNode<ParticleEmitter>* node = list.front(); node != nullptr && node != list.end();)
    {
        // Read before the update, so the walk can go on even if the emitter unlinks its own node.
        IntrusiveListNode<ParticleEmitter>* next = node->GetNext();
        node->GetData()->UpdateEmitter(deltaTime);
        node = next;
    }
}

void ParticleEmitter::UpdateEmitter(float deltaTime)
{
    // A disabled emitter stops its animator and collider too, so its existing particles stay as
    // they are.
    if (!IsActive() || !m_Enabled)
        return;
    // Refilled each frame from the settings; the animator may then raise maxGrownSize.
    m_Info.maxParticleSize = maxSize;
    m_Info.maxGrownSize = maxSize;
    m_Info.maxEnergy = std::clamp(maxEnergy, 0.0f, 1e20f);
    m_Info.useWorldSpace = useWorldSpace;
    m_Info.isEmitting = m_Emit;
    if (m_Emit)
        m_Info.hasEmitted = true;

    GameObject& gameObject = *GetGameObject();
    ParticleAnimator* animator = gameObject.QueryComponent<ParticleAnimator>();
    // A one-shot emitter would refill its array as soon as it ran empty, and the animator would
    // not find it empty. Once the animator has seen the burst and wants to destroy the object,
    // emission is held back so that UpdateAnimator gets the empty array and schedules the
    // destruction.
    if (m_Emit && !(animator != nullptr && oneShot && m_Particles.empty() && animator->ShouldAutoDestruct(m_Info)))
        EmitForTimeStep(deltaTime);
    if (animator != nullptr)
        animator->UpdateAnimator(m_Particles, m_Info, deltaTime);
    if (WorldParticleCollider* collider = gameObject.QueryComponent<WorldParticleCollider>())
        collider->UpdateParticleCollisions(m_Particles, m_Info, deltaTime);
    // The renderer's visibility and bounds follow the particles every frame.
    if (ParticleRenderer* renderer = gameObject.QueryComponent<ParticleRenderer>())
        renderer->SetUpdateListMembership(true);
}

void ParticleEmitter::EmitForTimeStep(float deltaTime)
{
    // Room for the particles that can be alive together: 50 per second living 3 seconds need 150.
    // A one-shot burst needs only maxEmission, rounded to nearest.
    const float maxCount = static_cast<float>(kMaxParticleCount);
    const std::size_t reserve = oneShot ? static_cast<unsigned>(std::min(maxEmission, maxCount) + 0.5f)
                                        : static_cast<unsigned>(std::min(maxEmission * maxEnergy, maxCount) + 0.99999994f);
    if (m_Particles.capacity() < reserve)
        m_Particles.reserve(reserve);

    const float rate = std::min(GetRandom().FloatBetween(minEmission, maxEmission), static_cast<float>(reserve));
    std::size_t count = 0;
    if (oneShot)
        count = m_Particles.empty() ? static_cast<unsigned>(rate + 0.5f) : 0;
    else
    {
        // The fraction is carried over, so low rates still emit. At 50 per second and 0.016 s the
        // first frame gives 0.8, so none; the next gives 1.6, so one, with 0.6 kept.
        const float carried = deltaTime * rate + m_EmissionAccumulator;
        count = static_cast<unsigned>(carried);
        m_EmissionAccumulator = carried - static_cast<float>(count);
    }
    // Emission over time stays within the capacity; particles that do not fit are dropped, not
    // postponed.
    count = std::min(count, m_Particles.capacity() - m_Particles.size());

    if (useWorldSpace)
    {
        // The old position must be saved before the new one is read, or the path of this frame
        // would have no length.
        m_PreviousEmitterPosition = m_EmitterPosition;
        m_EmitterPosition = GetWorldPosition();
    }
    else
        m_PreviousEmitterPosition = m_EmitterPosition = Vector3f::zero;

    if (count > 0)
        EmitParticles(count, deltaTime > 0.00001f ? 1.0f / deltaTime : 1.0f);
}

Vector3f ParticleEmitter::GetWorldPosition() const
{
    const Transform* transform = GetGameObject()->QueryComponent<Transform>();
    return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
}

// Collapses the path to a point, so the next particles are not strewn between an outdated position
// and the present one.
void ParticleEmitter::ResetEmitterPositions()
{
    m_EmitterPosition = m_PreviousEmitterPosition = useWorldSpace ? GetWorldPosition() : Vector3f::zero;
}

void ParticleEmitter::EmitParticles(std::size_t count, float inverseDeltaTime)
{
    if (count == 0)
        return;
    // The first emission has no earlier position to start from.
    if (m_PositionsNeedReset)
    {
        ResetEmitterPositions();
        m_PositionsNeedReset = false;
    }
    const std::size_t oldLength = m_Particles.size();
    const std::size_t newLength = std::min(oldLength + count, kMaxParticleCount);
    if (newLength == oldLength)
        return;
    // The new slots lie at the end, from oldLength on, which is the range InitParticles is asked
    // to fill.
    m_Particles.resize(newLength, Particle {});

    const Transform* transform = GetGameObject()->QueryComponent<Transform>();
    Matrix3x3f rotation;
    SetIdentityMatrix3x3(rotation);
    Vector3f velocity;
    if (useWorldSpace)
    {
        m_EmitterPosition = GetWorldPosition();
        if (transform != nullptr)
            QuaternionToMatrix3x3(transform->GetRotation(), rotation);
        // The emitter's own speed is its displacement over the step: 0.2 units in 0.02 s is 10 per
        // second, and a scale of 0.05 passes on 0.5. In local space this term is absent and the
        // rotation stays the identity.
        velocity = rotation.MultiplyVector3(localVelocity) + worldVelocity +
                   emitterVelocityScale * inverseDeltaTime * (m_EmitterPosition - m_PreviousEmitterPosition);
    }
    else
        velocity = localVelocity + (transform != nullptr ? transform->InverseTransformDirection(worldVelocity) : worldVelocity);
    InitParticles(m_Particles, velocity, rotation, oldLength);
}

void ParticleEmitter::Emit(std::size_t count)
{
    ResetEmitterPositions();
    // An inverse step of 0 cancels the emitter velocity term.
    EmitParticles(count, 0.0f);
}

void ParticleEmitter::EmitParticle(const EmitParticleArguments& arguments)
{
    // A full array ignores the request silently.
    if (m_Particles.size() >= kMaxParticleCount)
        return;
    const Particle particle = ParticleFromScript({arguments.position, arguments.velocity, arguments.size,
                                                  arguments.rotation, arguments.angularVelocity, arguments.energy,
                                                  arguments.energy, arguments.color});
    m_Particles.push_back(particle);
    m_Info.bounds.Encapsulate(particle.position);
    UpdateListMembership();
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.clear();
    UpdateListMembership();
}

void ParticleEmitter::SetEmit(bool emit)
{
    // Setting the same value again must not reset the positions, since that would cut short the
    // path of a moving emitter.
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    UpdateListMembership();
    if (emit)
        ResetEmitterPositions();
}

bool ParticleEmitter::ReadParticles(ScriptParticle* out, int first, int count) const
{
    // In 64 bits, so neither a negative count nor first + count can wrap past the check.
    const std::int64_t end = static_cast<std::int64_t>(first) + count;
    if (first < 0 || count < 0 || end > static_cast<std::int64_t>(m_Particles.size()))
    {
        LogConsoleMessageString("Reading out of bounds particles", 0, __FILE__, __LINE__, kLogError);
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        const Particle& particle = m_Particles[static_cast<std::size_t>(first + i)];
        ScriptParticle& record = out[i];
        record.position = particle.position;
        record.velocity = particle.velocity;
        record.size = particle.size;
        record.rotation = ParticleRadiansToDegrees(particle.rotation);
        record.angularVelocity = ParticleRadiansToDegrees(particle.angularVelocity);
        record.energy = particle.energy;
        record.startEnergy = particle.startEnergy;
        record.color = ColorRGBAf::FromBytes(particle.color);
    }
    return true;
}

void ParticleEmitter::WriteParticles(const ScriptParticle* records, std::size_t count)
{
    if (count > kMaxParticleCount)
    {
        LogConsoleMessageString("You are assigning more than " + std::to_string(kMaxParticleCount) + " particles", 0,
                                __FILE__, __LINE__, kLogError);
        count = kMaxParticleCount;
    }
    m_Info.bounds.Init();
    m_Particles.resize(count);
    std::size_t kept = 0;
    // Packs the living records to the front. A record without energy does not advance kept, so the
    // next one overwrites it: energies 1, 0, 2 end up as two particles, 1 and 2.
    for (std::size_t i = 0; i < count; ++i)
    {
        const ScriptParticle& record = records[i];
        m_Particles[kept] = ParticleFromScript(record);
        m_Info.bounds.Encapsulate(record.position);
        if (record.energy > 0.0f)
            ++kept;
    }
    m_Particles.resize(kept);
}

void ParticleEmitter::InitParticleEnergy(XorShiftRandom& random, Particle& particle, float deltaTime) const
{
    const float energy = std::clamp(random.FloatBetween(minEnergy, maxEnergy), 0.0f, 1e20f);
    // The animator subtracts the step in the same frame. With energy 3 and a step of 0.02 the
    // particle starts at 3.021 and has 3.001 left; the extra 0.001 lets even a life of 0 survive
    // that first step.
    particle.startEnergy = energy;
    // A whole life left after the animator's first step.
    particle.energy = deltaTime + energy + 0.001f;
}

// Spreads the particles of one frame in two ways: along their own velocity, as if born at
// different moments of the step, and along the emitter's path. Otherwise a fast emitter would
// leave clumps. The two statements also fix the order of the draws.
Vector3f ParticleEmitter::InitParticleBase(XorShiftRandom& random, const Vector3f& velocity, float deltaTime) const
{
    const Vector3f base = m_PreviousEmitterPosition + random.FloatBetween(0.0f, deltaTime) * velocity;
    return base + random.NextUnit() * (m_EmitterPosition - m_PreviousEmitterPosition);
}

void ParticleEmitter::InitParticleEnd(XorShiftRandom& random, Particle& particle) const
{
    // Without rndRotation no number is drawn, so switching it shifts every later draw of the
    // shared generator.
    particle.rotation = rndRotation ? random.FloatBetween(0.0f, 6.2831855f) : 0.0f;
    particle.angularVelocity =
        DegreesToParticleRadians(angularVelocity + random.FloatBetween(-rndAngularVelocity, rndAngularVelocity));
    particle.color = ColorRGBA32(255, 255, 255, 255);
    particle.size = random.FloatBetween(minSize, maxSize);
}

float ParticleEmitter::GetFrameDeltaTime() { return CurrentDeltaTime(); }

void ParticleEmitter::InitializeClass() { InstallLegacyParticleHooks(); }

void ParticleEmitter::CleanupClass() { RemoveLegacyParticleHooks(); }
