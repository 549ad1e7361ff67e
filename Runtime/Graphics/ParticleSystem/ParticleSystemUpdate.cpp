/*
 * Advances particle systems by one frame and hands their world bounds to their renderers. The
 * calling thread first estimates event space and copies transform and renderer data into each
 * system's state, then each prepared system steps its own particles in a job or inline. While
 * stepping, a system writes events for its sub-emitters into its slice of a shared block. Spawning
 * from those events touches other systems, so it waits until the jobs have finished, and the
 * bounds go out last. Simulate runs the same path for a single system with fixed steps to jump to
 * a given time.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
// Frames shorter than this change nothing.
constexpr float kShortestFrame = 0.0001f;
// Below this a job has nothing to step.
constexpr float kShortestSubStep = 0.00001f;
// Outside Simulate no sub-step is longer.
constexpr float kLongestSubStep = 0.03f;
// Caps one system's slice of the event block: at 56 bytes a record, 1024 events take 57344 bytes.
// Once its slice is full a system records no more deaths.
constexpr std::size_t kMaxEventsPerSystem = 1024;
// Particles simulated at a time: every module and the integration pass over
// one block while its arrays are still in the first-level cache.
constexpr std::size_t kSimulationBlock = 256;
// A death emits like a sub-emitter running for a negligible interval from
// time 0 of a 1 s cycle: its bursts at time 0 and hardly any rate share.
constexpr float kDeathEventInterval = 0.0001f;
constexpr float kDeathEventCycle = 1.0f;
// The bounds reach half a particle's diagonal beyond its centre.
constexpr float kBoundsSizeFactor = 1.42f * 0.5f;
// Below these the event direction has no usable frame.
constexpr float kDirectionEpsilon = 0.00001f;
constexpr float kUnitLengthTolerance = 0.000001f;
// Simulate's counting loop stops within this distance of its end, so rounding in the repeated
// additions does not add one more step.
constexpr float kSimulateEmissionEpsilon = 0.0001f;
constexpr float kPrewarmFractionBias = 0.0001f;
// The fixed delta time when no time manager exists.
constexpr float kDefaultFixedDeltaTime = 0.02f;

float FixedDeltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFixedDeltaTime() : kDefaultFixedDeltaTime;
}

// The cycle time after `time` advanced to `end`: wrapped when looping,
// stopped at the cycle's end otherwise.
float CycleTime(float end, const ParticleSystemReadOnlyState& roState)
{
    // With a 5 s cycle, an end of 5.3 gives 0.3 when looping and 5 otherwise.
    return roState.looping ? std::fmod(end, roState.lengthInSec) : std::min(end, roState.lengthInSec);
}

// How a module's vector (given in world space or not) reaches the system's
// simulation space.
ParticleSpaceTransform SpaceTransform(bool moduleInWorldSpace, const ParticleSystemReadOnlyState& roState,
                                      const ParticleSystemState& state)
{
    ParticleSpaceTransform space;
    // A system that does not move with its transform simulates in world space. A local module
    // vector then goes through the emitter matrix, and a world vector in a local system goes
    // through its inverse; when both use the same space no conversion is set up.
    const bool systemInWorldSpace = !roState.moveWithTransform;
    if (moduleInWorldSpace == systemInWorldSpace)
        return space;
    space.rotate = true;
    if (systemInWorldSpace)
        space.rotation = state.emitterMatrix;
    else
        InvertAffineMatrix4x4(state.emitterMatrix, space.rotation);
    return space;
}

// A frame looking along the event's velocity; the identity when the
// velocity has no usable direction.
Matrix4x4f LookRotation(const Vector3f& velocity)
{
    Matrix4x4f rotation = Matrix4x4f::identity;
    const Vector3f direction = NormalizeSafe(velocity);
    if (Magnitude(direction) < kDirectionEpsilon)
        return rotation;
    // The up vector slides from the z axis to the y axis as the direction nears z, so that it is
    // not parallel to the direction. A velocity of (0, 0, 4) gives k = 1, up = y and the identity;
    // (3, 0, 0) gives k = 0, up = z and a side along y.
    const float k = std::fabs(Dot(direction, Vector3f::zAxis));
    const Vector3f up = k * Vector3f::yAxis + (1.0f - k) * Vector3f::zAxis;
    const Vector3f z = Normalize(direction);
    const Vector3f side = Cross(up, z);
    if (Magnitude(side) < kDirectionEpsilon)
        return rotation;
    const Vector3f x = Normalize(side);
    const Vector3f y = Cross(z, x);
    // Catches a frame whose third axis did not come out with unit length; the caller then gets the
    // identity instead of a skewed matrix.
    if (std::fabs(SqrMagnitude(y) - 1.0f) >= kUnitLengthTolerance)
        return rotation;
    const Vector3f columns[3] = {x, y, z};
    for (int column = 0; column < 3; ++column)
    {
        rotation.Get(0, column) = columns[column].x;
        rotation.Get(1, column) = columns[column].y;
        rotation.Get(2, column) = columns[column].z;
    }
    return rotation;
}

// The longest lifetime down a sub-emitter chain that starts with lifetime x.
// A system already on the chain is not followed again, so a chain that
// leads back to itself ends.
float Chain(const ParticleSystem& system, float x, std::vector<const ParticleSystem*>& onChain)
{
    // Stays 0 when there is no sub-emitter to follow, so the caller must still compare the result
    // with the system's own lifetime. For a lifetime of 5 with a sub-emitter of 2 that has one of
    // 3, the sums are 7 and 10, and 10 is returned.
    float longest = 0.0f;
    onChain.push_back(&system);
    ParticleSystem* subs[kSubEmitterSlotCount];
    system.GetSubEmitters(subs);
    for (const ParticleSystem* sub : subs)
    {
        if (sub == nullptr || std::find(onChain.begin(), onChain.end(), sub) != onChain.end())
            continue;
        const float y = x + sub->GetStartLifetime();
        longest = std::max({longest, y, Chain(*sub, y, onChain)});
    }
    // The list holds just the current path, so a system shared by two branches is still followed
    // in both.
    onChain.pop_back();
    return longest;
}
} // namespace

// Gives the sub-step for a span c. In fixed mode the span is ignored and the fixed delta time
// comes back, even when c is shorter than it.
float ParticleSystem::SubStep(float c, bool fixedStep)
{
    if (fixedStep)
        return FixedDeltaTime();
    // A longer span is cut into equal parts: 0.05 s gives ceil(1.67) = 2 parts of 0.025 s. At 0.03
    // s or below the span is a single step, and zero stays zero, which callers test for before
    // stepping.
    return c > kLongestSubStep ? c / std::ceil(c / kLongestSubStep) : c;
}

// Does nothing without a time manager, as there is no frame time to advance by.
void ParticleSystem::UpdateAll()
{
    if (const TimeManager* time = GetTimeManager())
        UpdateAll(time->GetDeltaTime(), GetJobScheduler());
}

void ParticleSystem::UpdateAll(float deltaTime, JobScheduler* scheduler)
{
    if (deltaTime < kShortestFrame)
        return;
    // A copy: handing over the bounds may take systems out of the list.
    std::vector<ParticleSystem*> systems;
    for (const auto* node = GetUpdateList().front(); node != nullptr && node != GetUpdateList().end();
         node = node->GetNext())
        systems.push_back(node->GetData());
    UpdateList(systems.data(), systems.size(), deltaTime, false, scheduler);
}

// Runs one frame for the given systems. The passes must keep their order: estimate, prepare, step,
// wait, spawn from events, hand over bounds. Each pass relies on the one before being complete for
// the whole list, because systems can be each other's sub-emitters.
void ParticleSystem::UpdateList(ParticleSystem* const* systems, std::size_t count, float dt, bool fixedStep,
                                JobScheduler* scheduler)
{
    // UpdateAll has already returned for such frames, but Simulate can arrive here with a tiny
    // span. Nothing is stepped; the renderer still receives bounds placed at the current pose.
    if (dt < kShortestFrame)
    {
        for (std::size_t i = 0; i < count; ++i)
            if (systems[i]->PrepareFrame(dt))
                systems[i]->HandBoundsToRenderer();
        return;
    }

    std::vector<std::size_t> capacities(count);
    std::size_t totalEvents = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        // The estimate also fills the sub-emitter flags and emission data in the state that the
        // job reads later, so it cannot be skipped or moved behind the jobs.
        capacities[i] = std::min(systems[i]->EstimateEventCount(dt, fixedStep), kMaxEventsPerSystem);
        totalEvents += capacities[i];
    }
    // The block gets its full size before jobs start, because each job keeps a raw pointer into it
    // and growing it could move the records. Capacities of 60, 0 and 1024 give 1084 records with
    // slices starting at 0, 60 and 60.
    dynamic_array<SubEmitterEvent> events(kMemGeometryTemp);
    events.SetSize(totalEvents);

    // Every system is prepared before the first job runs: preparing one may
    // give its render children (other systems) a new stream.
    std::vector<char> prepared(count);
    for (std::size_t i = 0; i < count; ++i)
        prepared[i] = systems[i]->PrepareFrame(dt);

    // A group of -1 stands for no scheduler; the systems are then updated one after another on
    // this thread.
    const int group = scheduler != nullptr ? scheduler->BeginGroup(JobScheduler::kEnginePriority) : -1;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (!prepared[i])
            continue;
        ParticleSystem& system = *systems[i];
        ParticleSystemState& state = *system.m_State;
        state.events = events.data() + offset;
        state.eventCount = 0;
        state.eventCapacity = static_cast<int>(capacities[i]);
        offset += capacities[i];
        system.m_JobDeltaTime = dt;
        system.m_JobFixedStep = fixedStep;
        // A job that could not be submitted is run right here, so a prepared system is stepped
        // exactly once either way.
        if (group < 0 || !scheduler->SubmitJob(group, &RunUpdateJob, &system, nullptr))
            system.UpdateJob();
    }
    // From here on systems may write into each other. Before this point a job may still be
    // changing the particle arrays that an event would add to.
    if (group >= 0)
        scheduler->WaitForGroup(group);

    for (std::size_t i = 0; i < count; ++i)
    {
        if (systems[i]->m_State->eventCount > 0)
            systems[i]->ProcessSubEmitterEvents();
        // The slice points into a block that is freed when this function returns, so the pointer
        // must not outlive the frame. Systems that were not prepared are cleared too, since the
        // estimate has set their flags.
        systems[i]->ClearFrameEvents();
    }
    // A separate pass after all the spawning: a sub-emitter without particles may just have
    // received some, and the handover takes empty systems that have stopped emitting out of the
    // update list.
    for (std::size_t i = 0; i < count; ++i)
        if (prepared[i])
            systems[i]->HandBoundsToRenderer();
}

void ParticleSystem::ClearFrameEvents()
{
    ParticleSystemState& state = *m_State;
    state.events = nullptr;
    state.eventCount = 0;
    state.eventCapacity = 0;
    std::fill(std::begin(state.hasSubEmitter), std::end(state.hasSubEmitter), false);
    state.birthDelay = 0.0f;
    state.birthDuration = 0.0f;
    state.birthStartLifetime = 0.0f;
}

// Takes position and rotation without scale. Local bounds are later carried to world space by the
// same kind of pose.
void ParticleSystem::RecordEmitterMatrix()
{
    Vector3f position;
    Quaternionf rotation;
    GetGameObject()->QueryComponent<Transform>()->GetPositionAndRotation(position, rotation);
    m_State->emitterMatrix.SetTR(position, rotation);
}

// Copies what the job needs from other components into the state, so that the job itself does not
// query them. Returns false for an inactive system, which is then neither stepped nor given new
// bounds.
bool ParticleSystem::PrepareFrame(float dt)
{
    if (!IsActive())
        return false;
    ParticleSystemState& state = *m_State;
    state.distanceEmission = m_EmissionModule.GetData().type == kEmitOverDistance;
    RecordEmitterMatrix();
    // The frame time is a divisor below, so very short frames keep the old velocity and the old
    // position. The next longer frame then measures from that position.
    if (state.playing && dt > kShortestFrame)
    {
        const Vector3f position = GetGameObject()->QueryComponent<Transform>()->GetPosition();
        // A system that moves with its transform carries its particles along and gets zero. In
        // world space, moving 0.1 units in a 0.02 s frame gives 5 units per second.
        state.emitterVelocity =
            m_ReadOnlyState->moveWithTransform ? Vector3f::zero : (position - state.lastPosition) / dt;
        state.lastPosition = position;
    }
    if (m_CollisionModule->GetEnabled())
        m_CollisionModule->PreparePlanes(*m_ReadOnlyState, state);
    if (ParticleSystemRenderer* renderer = GetGameObject()->QueryComponent<ParticleSystemRenderer>())
    {
        state.sortMode = renderer->GetSortMode();
        if (renderer->GetRenderMode() == kParticleRenderMesh)
            ParticleSystemRenderer::EnableAxisOfRotationForMeshMode(*this);
    }
    // Done here rather than when the first event is recorded, since the job should find the
    // particle streams already in place.
    if (m_SubModule->GetEnabled() && m_SubModule->GetSystem(kSubEmitterBirth) != nullptr)
        m_Particles.SetUsesEmitAccumulator();
    return true;
}

void* ParticleSystem::RunUpdateJob(void* system)
{
    static_cast<ParticleSystem*>(system)->UpdateJob();
    return nullptr;
}

// Steps one system, touching its own particles and state and its own event slice, which is what
// lets many of these run at once.
void ParticleSystem::UpdateJob()
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& ro = *m_ReadOnlyState;
    // A negative speed counts as zero. Outside fixed mode that makes the step zero, and the job
    // ends before the bounds are recomputed.
    const float c = m_JobDeltaTime * std::max(ro.speed, 0.0f);
    const float step = SubStep(c, m_JobFixedStep);
    if (step < kShortestSubStep)
        return;
    // A paused system keeps its particles as they are.
    if (state.playing)
    {
        state.accumulatedTime += c;
        // Emission over distance happens once for the whole frame, ahead of the sub-steps, which
        // then leave it off. The cycle time is only predicted here; RunSubSteps does the actual
        // advance.
        if (state.distanceEmission)
            EmitStep(state.time, CycleTime(state.time + state.accumulatedTime, ro), c, true);
        RunSubSteps(step);
        UpdateMaxSizeAndTiles();
    }
    // Uses the maximum size set just above. A paused system keeps its last value.
    UpdateBounds();
    // Sorting by distance needs a camera, so it is not done here. The two lifetime orders do not
    // depend on the view, which is why the identity will do.
    if (state.sortMode >= kParticleSortRemainingLifetimeDescending)
        ParticleSystemRenderer::SortParticles(Matrix4x4f::identity, m_Particles, state.sortMode);
}

void ParticleSystem::UpdateMaxSizeAndTiles()
{
    ParticleSystemState& state = *m_State;
    // An upper estimate formed as a product: a start size of 2, a size curve of 1.5 and a speed
    // factor of 0.5 give 1.5. UpdateBounds widens the box by it.
    state.maxSize = m_InitialModule.GetStartSize().GetScalar();
    if (m_SizeModule->GetEnabled())
        state.maxSize *= m_SizeModule->curve.GetScalar();
    if (m_SizeBySpeedModule->GetEnabled())
        state.maxSize *= m_SizeBySpeedModule->value.GetScalar();
    const bool sheet = m_UVModule->GetEnabled();
    state.uvTilesX = sheet ? m_UVModule->tilesX : 1;
    state.uvTilesY = sheet ? m_UVModule->tilesY : 1;
}

void ParticleSystem::RunSubSteps(float step)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& ro = *m_ReadOnlyState;
    if (state.delayRemaining > 0.0f)
    {
        // The delay uses up time first and the rest is simulated: 0.5 s of delay against 0.7 s of
        // time leaves no delay and 0.2 s to step.
        state.delayRemaining -= state.accumulatedTime;
        state.accumulatedTime = std::max(-state.delayRemaining, 0.0f);
        state.delayRemaining = std::max(state.delayRemaining, 0.0f);
    }
    // New particles are moved back along the emitter's path by the frame's
    // whole sub-steps less one, the same in every sub-step of the frame.
    const int wholeSteps = static_cast<int>(state.accumulatedTime / step);
    // Time short of a whole step stays in accumulatedTime for the next frame.
    while (step <= state.accumulatedTime)
    {
        const float t0 = state.time;
        state.time += step;
        // Events from earlier sub-steps grow older before this one records its own, so at the end
        // each age is the time its spawned particles have to catch up.
        for (int e = 0; e < state.eventCount; ++e)
            state.events[e].age += step;
        if (ro.looping && state.time > ro.lengthInSec)
            state.time -= ro.lengthInSec;
        if (!ro.looping)
            state.time = std::min(state.time, ro.lengthInSec);
        state.subStepOffset = wholeSteps - 1;
        // Rate and burst emission end here, but the system keeps playing until its last particle
        // is gone; HandBoundsToRenderer then stops it.
        if (!ro.looping && state.time >= ro.lengthInSec)
        {
            state.needRestart = true;
            state.stopEmitting = true;
        }
        // Existing particles move before new ones are emitted. New ones get their share of this
        // step in InitializeNewParticles and would otherwise be stepped twice.
        SimulateParticles(0, step);
        EmitStep(t0, state.time, step, !state.distanceEmission && !state.stopEmitting);
        state.accumulatedTime -= step;
    }
    // Emission outside the loop, over distance or from a parent's event, also reads this offset
    // and must find zero.
    state.subStepOffset = 0;
}

void ParticleSystem::EmitStep(float t0, float t1, float interval, bool emissionOn)
{
    ParticleSystemState& state = *m_State;
    int rateCount = 0;
    if (emissionOn && m_EmissionModule.GetEnabled())
    {
        const EmissionCount count = m_EmissionModule.CountParticles(state.emitAccumulator, state.emitterVelocity, t0,
                                                                    t1, interval, m_ReadOnlyState->lengthInSec);
        // Particles already pending are emitted together with the counted ones, even when emission
        // is off.
        state.pendingEmitCount += count.total;
        rateCount = count.rateCount;
    }
    if (state.pendingEmitCount > 0)
    {
        const std::size_t first = AddParticles(static_cast<std::size_t>(state.pendingEmitCount));
        const Matrix4x4f& matrix = m_ReadOnlyState->moveWithTransform ? Matrix4x4f::identity : state.emitterMatrix;
        InitializeNewParticles(state.emitAccumulator, state.emitterVelocity, matrix, first, interval, t1, rateCount);
    }
    // Cleared even when the particle limit cut the request, so the surplus is dropped and not
    // carried to the next step.
    state.pendingEmitCount = 0;
}

// Appends up to k particles and returns the index of the first new one. When the system is full
// the returned index equals the new count, which InitializeNewParticles takes as nothing to do.
std::size_t ParticleSystem::AddParticles(std::size_t k)
{
    const std::size_t count = m_Particles.GetParticleCount();
    const std::size_t maximum = static_cast<std::size_t>(std::max(m_InitialModule.GetMaxNumParticles(), 0));
    if (count >= maximum)
    {
        m_Particles.ResizeParticles(maximum);
        return maximum;
    }
    // With 95 particles, a limit of 100 and k = 10, five are added. Rate particles take the first
    // new slots, so the cut falls on the bursts first.
    m_Particles.ResizeParticles(count + std::min(k, maximum - count));
    return count;
}

void ParticleSystem::InitializeNewParticles(const EmissionAccumulator& accumulator, const Vector3f& emitterVelocity,
                                            const Matrix4x4f& matrix, std::size_t first, float interval, float time,
                                            int rateCount)
{
    ParticleSystemParticles& ps = m_Particles;
    if (first >= ps.GetParticleCount())
        return;
    const ParticleSystemReadOnlyState& ro = *m_ReadOnlyState;
    m_InitialModule.Start(ps, ro, matrix, first, time);
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.Start(ps, matrix, first);

    const float normalizedTime = time / ro.lengthInSec;
    const Vector3f inherited = emitterVelocity * m_InitialModule.GetInheritVelocity();
    const float subStepOffset = static_cast<float>(m_State->subStepOffset);
    const ModuleSpaces spaces = GetModuleSpaces();
    for (std::size_t i = first; i < ps.GetParticleCount();)
    {
        // With spacing 0.25 and fraction 0.5, the first two rate particles get u = 0.125 and
        // 0.375; in a 0.02 s interval they have lived 0.0025 s and 0.0075 s.
        const std::size_t k = i - first;
        // The share of the interval the particle has already lived; bursts
        // and script-emitted particles are born at its end.
        const float u = k < static_cast<std::size_t>(std::max(rateCount, 0))
                            ? (static_cast<float>(k) + accumulator.fraction) * accumulator.spacing
                            : 0.0f;
        const float lived = u * interval;
        ps.velocity[i] = ps.velocity[i] * m_InitialModule.GetStartSpeed().Evaluate(normalizedTime, ps.randomValue[i]);
        UpdateModules(i, i + 1, lived, spaces);
        // Added after the modules have run, so the velocity clamp in this first partial step does
        // not see the inherited part.
        ps.velocity[i] = ps.velocity[i] + inherited;
        // Along the path the emitter moved during the frame.
        ps.position[i] = ps.position[i] - interval * (u + subStepOffset) * emitterVelocity;
        ps.lifetime[i] -= lived;
        if (ps.lifetime[i] < 0.0f)
        {
            // A lifetime shorter than the time already lived ends here. The index stays put,
            // because the last particle has moved into this slot and still needs its own first
            // step.
            KillParticle(i);
            continue;
        }
        ps.position[i] = ps.position[i] + lived * (ps.velocity[i] + ps.animatedVelocity[i]);
        ps.rotation[i] += lived * ps.angularVelocity[i];
        const std::size_t before = ps.GetParticleCount();
        UpdateSubEmittersAndCollisions(i, i + 1, lived);
        // A collision kill moves a particle not yet initialized into slot i.
        if (ps.GetParticleCount() == before)
            ++i;
    }
}

ParticleSystem::ModuleSpaces ParticleSystem::GetModuleSpaces() const
{
    const ParticleSystemReadOnlyState& ro = *m_ReadOnlyState;
    const ParticleSystemState& state = *m_State;
    return ModuleSpaces{m_InitialModule.GetGravity(ro, state),
                        SpaceTransform(m_VelocityModule->inWorldSpace, ro, state),
                        SpaceTransform(m_ForceModule->inWorldSpace, ro, state)};
}

// Runs the modules over the particles in [from, to). Later modules work on what earlier ones
// wrote: the clamp follows the velocity and force modules, and rotation by speed comes after the
// clamp.
void ParticleSystem::UpdateModules(std::size_t from, std::size_t to, float dt, const ModuleSpaces& spaces)
{
    m_InitialModule.Update(m_Particles, from, to, dt, spaces.gravity);
    if (m_RotationModule->GetEnabled())
        m_RotationModule->Update(m_Particles, from, to);
    if (m_VelocityModule->GetEnabled())
        m_VelocityModule->Update(m_Particles, from, to, spaces.velocity);
    if (m_ForceModule->GetEnabled())
        m_ForceModule->Update(m_Particles, from, to, dt, spaces.force);
    if (m_ClampVelocityModule->GetEnabled())
        m_ClampVelocityModule->Update(m_Particles, from, to);
    if (m_RotationBySpeedModule->GetEnabled())
        m_RotationBySpeedModule->Update(m_Particles, from, to);
}

void ParticleSystem::UpdateSubEmittersAndCollisions(std::size_t from, std::size_t to, float dt)
{
    // Births are handled while the range is still whole, since a collision can kill particles and
    // move others into their slots.
    if (m_SubModule->GetEnabled())
        SubModule::UpdateBirth(*m_ReadOnlyState, *m_State, m_Particles, from, to, dt);
    if (m_CollisionModule->GetEnabled())
        m_CollisionModule->Update(*this, from, std::min(to, m_Particles.GetParticleCount()), dt);
}

// Steps the particles from index `from` to the end. SpawnFromEvent passes the first new index, so
// a sub-emitter's older particles are not advanced a second time.
void ParticleSystem::SimulateParticles(std::size_t from, float dt)
{
    ParticleSystemParticles& ps = m_Particles;
    const ModuleSpaces spaces = GetModuleSpaces();
    // Per-frame random draws are taken in the particles' order, which blocks
    // would change when a kill moves a particle from the end forward.
    const std::size_t block = m_ForceModule->GetEnabled() && m_ForceModule->randomizePerFrame
                                  ? std::numeric_limits<std::size_t>::max()
                                  : kSimulationBlock;
    for (std::size_t start = from, end; start < ps.GetParticleCount(); start = end)
    {
        // The remaining count is compared instead of start + block, which would overflow with the
        // unlimited block size.
        end = start + std::min(block, ps.GetParticleCount() - start);
        UpdateModules(start, end, dt, spaces);
        for (std::size_t i = start; i < end;)
        {
            ps.lifetime[i] -= dt;
            if (ps.lifetime[i] < 0.0f)
            {
                // The last particle takes the hole; beyond this block the
                // modules have not reached it yet.
                const bool lastNotUpdated = ps.GetParticleCount() - 1 >= end;
                KillParticle(i);
                // With 600 particles, a death in the block 0 to 255 brings in particle 599, which
                // gets its module update at once. In the final block 512 to 599 the moved particle
                // was already updated, and the end shrinks to 599. In both cases the slot is
                // visited again, so the moved particle still ages and moves in this step.
                end = std::min(end, ps.GetParticleCount());
                if (lastNotUpdated)
                    UpdateModules(i, i + 1, dt, spaces);
                continue;
            }
            ps.position[i] = ps.position[i] + dt * (ps.velocity[i] + ps.animatedVelocity[i]);
            ps.rotation[i] += dt * ps.angularVelocity[i];
            ++i;
        }
    }
    UpdateSubEmittersAndCollisions(from, ps.GetParticleCount(), dt);
}

// Removes a particle by copying the last one over it, so the cost is constant but the order is not
// kept. The index must be below the count. Loops that call this have to look at the same slot
// again.
void ParticleSystem::KillParticle(std::size_t index)
{
    ParticleSystemState& state = *m_State;
    // The event is recorded before the copy, while the slot still holds the dying particle. With a
    // full slice the particle dies without an event.
    if (state.hasSubEmitter[kSubEmitterDeath] && state.eventCount < state.eventCapacity)
    {
        EmissionAccumulator fresh;
        SubModule::RecordSubEmitterEvent(*m_ReadOnlyState, state, m_Particles, kSubEmitterDeath, index, 0.0f,
                                         kDeathEventInterval, kDeathEventCycle, fresh);
    }
    const std::size_t last = m_Particles.GetParticleCount() - 1;
    m_Particles.CopyParticle(index, last);
    m_Particles.ResizeParticles(last);
}

// Guesses how many events a frame can produce and, on the way, stores in the state what the job
// needs to know about the sub-emitters. It also marks each sub-emitter as one and stops its own
// emission, so it has effects beyond the number it returns.
std::size_t ParticleSystem::EstimateEventCount(float dt, bool fixedStep)
{
    if (!m_SubModule->GetEnabled())
        return 0;
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& ro = *m_ReadOnlyState;
    std::size_t slotsInUse = 0;
    for (int slot = 0; slot < kSubEmitterSlotCount; ++slot)
    {
        ParticleSystem* sub = m_SubModule->GetSystem(slot);
        if (sub == nullptr)
            continue;
        ++slotsInUse;
        state.hasSubEmitter[slot] = true;
        state.subEmitterEmission[slot] = sub->m_EmissionModule.GetData();
        sub->m_State->stopEmitting = true;
        sub->m_State->isSubEmitter = true;
        if (slot == kSubEmitterBirth)
        {
            state.birthDelay = sub->m_ReadOnlyState->startDelay;
            // A looping sub-emitter has no end of its own, so its duration is set beyond what a
            // particle's life can reach.
            state.birthDuration =
                sub->m_ReadOnlyState->looping ? std::numeric_limits<float>::max() : sub->m_ReadOnlyState->lengthInSec;
            state.birthStartLifetime = sub->GetStartLifetime();
        }
    }
    if (slotsInUse == 0)
        return 0;

    // The system's own accumulator is left alone.
    const float step = SubStep(dt, fixedStep);
    const int steps = static_cast<int>(dt / step);
    std::size_t particles = m_Particles.GetParticleCount();
    std::size_t sum = 0;
    float u = state.time;
    EmissionAccumulator accumulator;
    for (int s = 0; s < steps; ++s)
    {
        float v = u + step;
        float interval = step;
        if (ro.looping)
            v = std::fmod(v, ro.lengthInSec);
        else
        {
            v = std::min(v, ro.lengthInSec);
            interval = v - u;
        }
        const EmissionCount count =
            m_EmissionModule.CountParticles(accumulator, state.emitterVelocity, u, v, interval, ro.lengthInSec);
        // Assumes that nothing dies and that each particle may cause an event in each step. For
        // one slot, 10 particles and two steps emitting 5 each, the counts are 15 and 20, their
        // sum is 35 and the result is 20 + 35 + 5 = 60.
        particles += static_cast<std::size_t>(count.total);
        sum += particles;
        u = v;
        // Past the per-system limit the estimate no longer matters.
        if (sum > kMaxEventsPerSystem)
            break;
    }
    return slotsInUse * (particles + sum + 5);
}

void ParticleSystem::ProcessSubEmitterEvents()
{
    ParticleSystem* subs[kSubEmitterSlotCount];
    m_SubModule->GetSystems(subs);
    const ParticleSystemState& state = *m_State;
    for (int e = 0; e < state.eventCount; ++e)
    {
        const SubEmitterEvent& event = state.events[e];
        ParticleSystem* sub = event.slot >= 0 && event.slot < kSubEmitterSlotCount ? subs[event.slot] : nullptr;
        if (sub != nullptr && event.count > 0)
            SpawnFromEvent(*sub, event);
    }
}

// Creates an event's particles in the sub-emitter and brings them up to the parent's present. The
// event is in world space, and its velocity serves as both the emitter's direction and its
// velocity.
void ParticleSystem::SpawnFromEvent(ParticleSystem& sub, const SubEmitterEvent& event)
{
    ParticleSystemState& subState = *sub.m_State;
    const ParticleSystemReadOnlyState& subRo = *sub.m_ReadOnlyState;
    Matrix4x4f placement = LookRotation(event.velocity);
    placement.Get(0, 3) = event.position.x;
    placement.Get(1, 3) = event.position.y;
    placement.Get(2, 3) = event.position.z;
    Vector3f velocity = event.velocity;
    // A sub-emitter simulating in local space needs the placement and the velocity in its own
    // frame. One in world space uses them unchanged.
    if (subRo.moveWithTransform)
    {
        // A sub-emitter outside the update list was not prepared this frame.
        if (!sub.IsInUpdateList() && sub.IsActive())
            sub.RecordEmitterMatrix();
        Matrix4x4f worldToSub;
        InvertAffineMatrix4x4(subState.emitterMatrix, worldToSub);
        Matrix4x4f local;
        MultiplyMatrices3x4(worldToSub, placement, local);
        placement = local;
        velocity = worldToSub.MultiplyVector3(velocity);
    }
    const float time = subRo.looping ? std::fmod(event.time, subRo.lengthInSec) : event.time;
    const std::size_t first = sub.AddParticles(static_cast<std::size_t>(event.count));
    sub.InitializeNewParticles(EmissionAccumulator{event.spacing, event.fraction}, velocity, placement, first,
                               event.deltaTime, time, event.moduleCount);
    // An empty, stopped sub-emitter is started so that its new particles are updated in later
    // frames. Its own emission stays off, which also lets it leave the update list once they have
    // died.
    if (first == 0 && !subState.playing && subState.needRestart)
    {
        subState.playing = true;
        subState.stopEmitting = true;
        sub.JoinUpdateList();
    }
    // The parent simulated on after the event: the new particles catch up.
    float age = event.age;
    // An event 0.05 s old is caught up in two steps of 0.025 s; in fixed mode the parent's fixed
    // step is used. An age of zero gives no step outside fixed mode, and the loop is skipped.
    const float step = SubStep(age, m_JobFixedStep);
    if (step > kShortestFrame)
        for (; age >= step; age -= step)
            sub.SimulateParticles(first, step);
}

void ParticleSystem::UpdateBounds()
{
    MinMaxAABB& bounds = m_State->bounds;
    if (m_Particles.GetParticleCount() == 0)
    {
        bounds = MinMaxAABB(Vector3f::zero, Vector3f::zero);
        return;
    }
    // Even and odd particles grow boxes of their own, so each comparison
    // need not wait for the one before.
    MinMaxAABB even, odd;
    const Vector3f* position = m_Particles.position.data();
    const std::size_t count = m_Particles.GetParticleCount();
    std::size_t i = 0;
    for (; i + 1 < count; i += 2)
    {
        even.Encapsulate(position[i]);
        odd.Encapsulate(position[i + 1]);
    }
    if (i < count)
        even.Encapsulate(position[i]);
    // With a single particle the second box never received a point, and its corners must not be
    // merged.
    if (count > 1)
    {
        even.Encapsulate(odd.m_Min);
        even.Encapsulate(odd.m_Max);
    }
    bounds = even;
    // A maximum size of 2 widens the box by 2 * 0.71 = 1.42 on each side.
    const float widen = m_State->maxSize * kBoundsSizeFactor;
    const Vector3f margin(widen, widen, widen);
    bounds.m_Min = bounds.m_Min - margin;
    bounds.m_Max = bounds.m_Max + margin;
}

void ParticleSystem::HandBoundsToRenderer()
{
    ParticleSystemState& state = *m_State;
    // A system that may still emit stays in the list even when empty. Unlinking changes the update
    // list, so callers must not be walking it at this point.
    if (m_Particles.GetParticleCount() == 0 && state.playing && state.stopEmitting)
    {
        state.playing = false;
        m_UpdateNode.Unlink();
    }
    GameObject* gameObject = GetGameObject();
    ParticleSystemRenderer* renderer =
        gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
    if (renderer == nullptr)
        return;
    AABB box = state.bounds.IsValid() ? MinMaxToAABB(state.bounds) : AABB::zero;
    // Particles of such a system live in its local frame, so the box is moved by the transform's
    // current pose; world-space bounds are passed on as they are.
    if (m_ReadOnlyState->moveWithTransform)
    {
        Vector3f position;
        Quaternionf rotation;
        gameObject->QueryComponent<Transform>()->GetPositionAndRotation(position, rotation);
        box = BoxTransformedByPose(box, position, rotation);
    }
    renderer->SetWorldAABB(box);
}

// Jumps to time t without stepping through all of it. Particles born longer ago than the longest
// lifetime chain are gone, so only the last stretch is simulated, starting from a matching cycle
// time and emission fraction.
void ParticleSystem::Simulate(float t)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& ro = *m_ReadOnlyState;
    if (!state.playing)
        Play(false);
    if (state.delayRemaining > 0.0f)
    {
        // Uses up the delay in the same way as RunSubSteps: t = 3 with 1 s of delay leaves 2 s to
        // simulate.
        state.delayRemaining -= t;
        t = std::max(-state.delayRemaining, 0.0f);
        state.delayRemaining = std::max(state.delayRemaining, 0.0f);
    }

    const float lifetime = GetStartLifetime();
    // A one-shot system with a 5 s cycle and 5 s lifetimes has none of its own particles left at t
    // = 11, so there is nothing to step.
    if (!ro.looping && lifetime + ro.lengthInSec < t)
        return;
    std::vector<const ParticleSystem*> onChain;
    const float chain = m_SubModule->GetEnabled() ? Chain(*this, lifetime, onChain) : 0.0f;
    const float window = std::max(chain, lifetime);
    const float fixedStep = FixedDeltaTime();
    const float remainder = std::fmod(t, fixedStep);
    // Start and span always add up to t. For t = 3, a window of 5 and no remainder, a prewarmed
    // system starts at -2 and runs 5 s; without prewarm it starts at 0 and runs 3 s.
    float start = t - window - remainder;
    float span = window + remainder;
    if (!ro.prewarm)
    {
        start = std::max(start, 0.0f);
        span = std::min(t, span);
    }

    // The emission fraction the system would carry after emitting through
    // the window; only the accumulator of this count matters.
    const float sign = start >= 0.0f ? 1.0f : -1.0f;
    const float a = std::fabs(start);
    // Moves a start before zero into the cycle, which needs a cycle length above zero to end. With
    // a start of -2 and a 5 s cycle, a is 2, start becomes 3 and the count below runs from 3 to 5.
    while (start < 0.0f)
        start += ro.lengthInSec;
    const double end = static_cast<double>(a) + start;
    state.time = std::fmod(start, ro.lengthInSec);
    EmissionAccumulator accumulator;
    // Counted in double: a float time stops advancing once the step falls
    // below its precision, and the loop would never end.
    const double length = ro.lengthInSec;
    for (double u = start; end > u + kSimulateEmissionEpsilon; u += fixedStep)
        m_EmissionModule.CountParticles(accumulator, Vector3f::zero, static_cast<float>(std::fmod(u, length)),
                                        static_cast<float>(std::fmod(u + fixedStep, length)), fixedStep,
                                        ro.lengthInSec);
    // For a start before zero the count covers the stretch from there up to zero, so the fraction
    // is taken backwards: 0.3 left at the end means beginning with 0.7, plus the bias.
    state.emitAccumulator.fraction =
        (sign > 0.0f ? accumulator.fraction : 1.0f - accumulator.fraction) + kPrewarmFractionBias;

    ParticleSystem* self = this;
    UpdateList(&self, 1, span, true, GetJobScheduler());
    // Leaves the system paused at the simulated time. UpdateJob steps only playing systems, so
    // later frames keep these particles as they are.
    state.playing = false;
    state.needRestart = false;
}
