#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Graphics/ParticleSystem/CollisionModule.h"
#include "Runtime/Graphics/ParticleSystem/EmissionModule.h"
#include "Runtime/Graphics/ParticleSystem/InitialModule.h"
#include "Runtime/Graphics/ParticleSystem/LifetimeModules.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/ShapeModule.h"
#include "Runtime/Graphics/ParticleSystem/SubModule.h"
#include "Runtime/Utilities/IntrusiveList.h"

class JobScheduler;

// Emits, simulates and kills particles through its fifteen modules; the
// ParticleSystemRenderer on the same game object draws its buffer. Systems
// that are active sit in one global update list.
class ParticleSystem final : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 198;
    static constexpr const char* kClassName = "ParticleSystem";
    static constexpr bool kIsAbstract = false;
    static constexpr int kRendererClassID = 199;

    ParticleSystem(MemLabelId label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    static void InitializeClass();
    static void CleanupClass();

    // Seeds the modules' generators, resolves the shape's mesh and, when
    // active, joins the update list (playing first when the world plays and
    // playOnAwake is set).
    void FinishLoad(int awakeMode) override;
    // Gives the game object a ParticleSystemRenderer with the built-in
    // particle material when it has none.
    void ContextReset() override;
    // Leaves the update list; the playback flags stay.
    void Deactivate(int deactivateMode) override;

    // Resumes a paused system; restarts one that needs it (a second Play on
    // a running system that was not prewarmed restarts it). Ignored on a
    // sub-emitter.
    void Play(bool withPrewarm);
    // No further emission; the particles live on.
    void Stop();
    void Pause();
    void Clear();
    // Starts a stopped system (without emission of its own) and asks for n
    // particles at its next step.
    void Emit(int count);
    bool IsAlive() const;
    bool IsWorldSpace() const { return !m_ReadOnlyState->moveWithTransform; }
    // Copies at most `length` particles out; returns how many.
    std::size_t GetParticles(ParticleSystemParticle* records, std::size_t length);
    // Replaces the particles; those with a negative lifetime are killed.
    void SetParticles(const ParticleSystemParticle* records, std::size_t count);
    void GetSubEmitters(ParticleSystem* (&out)[kSubEmitterSlotCount]) const { m_SubModule->GetSystems(out); }

    // For the renderer.
    const Matrix4x4f& GetEmitterMatrix() const { return m_State->emitterMatrix; }
    std::pair<int, int> GetUVTiles() const { return {m_State->uvTilesX, m_State->uvTilesY}; }
    ParticleSystemParticles& GetParticleBuffer() { return m_Particles; }

    bool IsInUpdateList() const { return m_UpdateNode.IsLinked(); }
    static IntrusiveList<ParticleSystem>& GetUpdateList();

    // The player loop's entry: every listed system advances by the time
    // manager's delta time, one job per system on the engine's scheduler.
    static void UpdateAll();
    // Nothing happens below 0.0001 s. A null scheduler runs the jobs inline.
    static void UpdateAll(float deltaTime, JobScheduler* scheduler);
    // Prepares every system on the calling thread, simulates each as a job,
    // then spawns the sub-emitters' particles and hands the renderers their
    // bounds. fixedStep steps by the fixed delta time instead of at most 0.03 s.
    static void UpdateList(ParticleSystem* const* systems, std::size_t count, float dt, bool fixedStep,
                           JobScheduler* scheduler);
    // The length of one sub-step for a frame of c seconds.
    static float SubStep(float c, bool fixedStep);
    // Fast-forwards the system by t seconds (with its sub-emitters' lifetimes
    // when prewarming) and leaves it paused.
    void Simulate(float t);
    // Grows the buffer by up to k particles without passing the maximum;
    // returns the index of the first new one.
    std::size_t AddParticles(std::size_t k);
    // Records a death event when a death sub-emitter listens and there is
    // room, then moves the last particle into the hole.
    void KillParticle(std::size_t index);
    // Colours, sizes and texture frames as drawn; the buffer is only read.
    void UpdateLooks(const ParticleSystemParticles& particles, ParticleSystemLooks& looks) const;
    const MinMaxAABB& GetBounds() const { return m_State->bounds; }

    // The native side of the script API.
    float GetStartDelay() const { return m_ReadOnlyState->startDelay; }
    void SetStartDelay(float delay) { m_ReadOnlyState->startDelay = delay; }
    float GetDuration() const { return m_ReadOnlyState->lengthInSec; }
    float GetTime() const { return m_State->time; }
    void SetTime(float time) { m_State->time = time; }
    float GetPlaybackSpeed() const { return m_ReadOnlyState->speed; }
    void SetPlaybackSpeed(float speed) { m_ReadOnlyState->speed = speed; }
    bool GetLoop() const { return m_ReadOnlyState->looping; }
    void SetLoop(bool loop) { m_ReadOnlyState->looping = loop; }
    bool GetPlayOnAwake() const { return m_ReadOnlyState->playOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { m_ReadOnlyState->playOnAwake = playOnAwake; }
    bool IsPlaying() const { return m_State->playing; }
    std::size_t GetParticleCount() const { return m_Particles.GetParticleCount(); }
    float GetStartLifetime() const { return m_InitialModule.GetStartLifetime().GetScalar(); }
    void SetStartLifetime(float value) { m_InitialModule.GetStartLifetime().SetScalar(value); }
    float GetStartSpeed() const { return m_InitialModule.GetStartSpeed().GetScalar(); }
    void SetStartSpeed(float value) { m_InitialModule.GetStartSpeed().SetScalar(value); }
    float GetStartSize() const { return m_InitialModule.GetStartSize().GetScalar(); }
    void SetStartSize(float value) { m_InitialModule.GetStartSize().SetScalar(value); }
    float GetStartRotation() const { return m_InitialModule.GetStartRotation().GetScalar(); }
    void SetStartRotation(float value) { m_InitialModule.GetStartRotation().SetScalar(value); }
    float GetGravityModifier() const { return m_InitialModule.GetGravityModifier(); }
    void SetGravityModifier(float modifier) { m_InitialModule.SetGravityModifier(modifier); }
    ColorRGBAf GetStartColor() const;
    // Clamped to [0, 1], then to bytes rounded half up.
    void SetStartColor(const ColorRGBAf& color);
    float GetEmissionRate() const { return m_EmissionModule.GetData().rate.GetScalar(); }
    void SetEmissionRate(float rate) { m_EmissionModule.GetData().rate.SetScalar(rate); }
    bool GetEnableEmission() const { return m_EmissionModule.GetEnabled(); }
    void SetEnableEmission(bool enabled) { m_EmissionModule.SetEnabled(enabled); }

    ParticleSystemReadOnlyState& GetReadOnlyState() { return *m_ReadOnlyState; }
    ParticleSystemState& GetState() { return *m_State; }
    InitialModule& GetInitialModule() { return m_InitialModule; }
    const InitialModule& GetInitialModule() const { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    const EmissionModule& GetEmissionModule() const { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return *m_SizeModule; }
    RotationModule& GetRotationModule() { return *m_RotationModule; }
    ColorModule& GetColorModule() { return *m_ColorModule; }
    UVModule& GetUVModule() { return *m_UVModule; }
    VelocityModule& GetVelocityModule() { return *m_VelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() { return *m_CollisionModule; }
    SubModule& GetSubModule() { return *m_SubModule; }

private:
    // Visits the fifteen modules in their stored order.
    template <class Visit> void ForEachModule(Visit&& visit);
    void JoinUpdateList();
    // The transform's world position and rotation, without scale.
    void RecordEmitterMatrix();
    // False, doing nothing, for an inactive component.
    bool PrepareFrame(float dt);
    static void* RunUpdateJob(void* system);
    void UpdateJob();
    void RunSubSteps(float step);
    void EmitStep(float t0, float t1, float interval, bool emissionOn);
    // Start values for particles [first, count), spread back over the
    // emission interval that ended at `time` as far as the accumulator and
    // the rate count say.
    void InitializeNewParticles(const EmissionAccumulator& accumulator, const Vector3f& emitterVelocity,
                                const Matrix4x4f& matrix, std::size_t first, float interval, float time,
                                int rateCount);
    void SimulateParticles(std::size_t from, float dt);
    // Gravity and the modules' vectors in the simulation space, worked out
    // once for a run of module updates.
    struct ModuleSpaces
    {
        Vector3f gravity;
        ParticleSpaceTransform velocity;
        ParticleSpaceTransform force;
    };
    ModuleSpaces GetModuleSpaces() const;
    // The per-step modules, initial module first, over [from, to).
    void UpdateModules(std::size_t from, std::size_t to, float dt, const ModuleSpaces& spaces);
    // Birth events, then plane collisions, over [from, to).
    void UpdateSubEmittersAndCollisions(std::size_t from, std::size_t to, float dt);
    // The sub-emitter events this frame may record; marks the sub-emitter
    // slots in use and copies their emission settings.
    std::size_t EstimateEventCount(float dt, bool fixedStep);
    void ProcessSubEmitterEvents();
    void SpawnFromEvent(ParticleSystem& sub, const SubEmitterEvent& event);
    void ClearFrameEvents();
    void UpdateBounds();
    void HandBoundsToRenderer();
    void UpdateMaxSizeAndTiles();

    ParticleSystemParticles m_Particles;
    std::unique_ptr<ParticleSystemReadOnlyState> m_ReadOnlyState;
    std::unique_ptr<ParticleSystemState> m_State;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    std::unique_ptr<SizeModule> m_SizeModule;
    std::unique_ptr<RotationModule> m_RotationModule;
    std::unique_ptr<ColorModule> m_ColorModule;
    std::unique_ptr<UVModule> m_UVModule;
    std::unique_ptr<VelocityModule> m_VelocityModule;
    std::unique_ptr<ForceModule> m_ForceModule;
    std::unique_ptr<ClampVelocityModule> m_ClampVelocityModule;
    std::unique_ptr<SizeBySpeedModule> m_SizeBySpeedModule;
    std::unique_ptr<RotationBySpeedModule> m_RotationBySpeedModule;
    std::unique_ptr<ColorBySpeedModule> m_ColorBySpeedModule;
    std::unique_ptr<CollisionModule> m_CollisionModule;
    std::unique_ptr<SubModule> m_SubModule;
    float m_JobDeltaTime = 1.0f;
    bool m_JobFixedStep = false;
    IntrusiveListNode<ParticleSystem> m_UpdateNode{this};
};
