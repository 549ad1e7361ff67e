/*
 * Covers the life and playback of a particle system: building its modules, loading and clamping
 * stored settings, joining and leaving the update list, and answering the playback calls. Playback
 * is a small state machine in m_State. Stop sets needRestart and Pause clears it, and the next
 * Play reads it to choose between starting over and resuming. After a load, FinishLoad must wake
 * the initial and shape modules before it calls Play, since a prewarmed Play simulates at once.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/MeshRendererAccess.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemHooks.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kMaterialClassID = 21;
constexpr const char* kDefaultParticleMaterial = "Default-Particle.mat";

// The cast holds because InitializeClass registers this handler under ParticleSystem's own class
// ID.
void OnDidModifyMeshDelete(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().OnMeshDeleted();
}

void OnDidModifyMesh(Object* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().OnMeshModified();
}
} // namespace

// The shape module receives `this` while the members declared after it are still unbuilt, so its
// constructor must not call back into them.
ParticleSystem::ParticleSystem(MemLabelId label, ObjectCreationMode mode)
    : Super(label, mode), m_ReadOnlyState(std::make_unique<ParticleSystemReadOnlyState>()),
      m_State(std::make_unique<ParticleSystemState>()), m_ShapeModule(this),
      m_SizeModule(std::make_unique<SizeModule>()), m_RotationModule(std::make_unique<RotationModule>()),
      m_ColorModule(std::make_unique<ColorModule>()), m_UVModule(std::make_unique<UVModule>()),
      m_VelocityModule(std::make_unique<VelocityModule>()), m_ForceModule(std::make_unique<ForceModule>()),
      m_ClampVelocityModule(std::make_unique<ClampVelocityModule>()),
      m_SizeBySpeedModule(std::make_unique<SizeBySpeedModule>()),
      m_RotationBySpeedModule(std::make_unique<RotationBySpeedModule>()),
      m_ColorBySpeedModule(std::make_unique<ColorBySpeedModule>()),
      m_CollisionModule(std::make_unique<CollisionModule>()), m_SubModule(std::make_unique<SubModule>())
{
}

// The node is a member, so it has to leave the global list before its memory goes.
ParticleSystem::~ParticleSystem() { m_UpdateNode.Unlink(); }

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

void ParticleSystem::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnDidModifyMeshDelete);
    RegisterMessageHandler(kClassID, kOnDidModifyMesh, &OnDidModifyMesh);
    InstallParticleHooks();
}

void ParticleSystem::CleanupClass() { RemoveParticleHooks(); }

IntrusiveList<ParticleSystem>& ParticleSystem::GetUpdateList()
{
    // Built on the first call, so the list does not depend on the order in which other statics are
    // initialised.
    static IntrusiveList<ParticleSystem> list;
    return list;
}

void ParticleSystemReadOnlyState::CheckConsistency()
{
    // Raises values that are too low and leaves the rest: a length of 0 becomes 0.1 and a delay of
    // -2 becomes 0.
    lengthInSec = std::max(lengthInSec, 0.1f);
    startDelay = std::max(startDelay, 0.0f);
    speed = std::max(speed, 0.0f);
}

template <class Visit> void ParticleSystem::ForEachModule(Visit&& visit)
{
    visit(m_InitialModule);
    visit(m_ShapeModule);
    visit(m_EmissionModule);
    visit(*m_SizeModule);
    visit(*m_RotationModule);
    visit(*m_ColorModule);
    visit(*m_UVModule);
    visit(*m_VelocityModule);
    visit(*m_ForceModule);
    visit(*m_ClampVelocityModule);
    visit(*m_SizeBySpeedModule);
    visit(*m_RotationBySpeedModule);
    visit(*m_ColorBySpeedModule);
    visit(*m_CollisionModule);
    visit(*m_SubModule);
}

template <class TransferFunction> void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    ParticleSystemReadOnlyState& ro = *m_ReadOnlyState;
    transfer.Transfer(ro.lengthInSec, "lengthInSec");
    transfer.Transfer(ro.startDelay, "startDelay");
    transfer.Transfer(ro.speed, "speed");
    transfer.TransferWithTypeString(ro.randomSeed, "randomSeed", "UInt32");
    transfer.Transfer(ro.looping, "looping");
    transfer.Transfer(ro.prewarm, "prewarm");
    transfer.Transfer(ro.playOnAwake, "playOnAwake");
    transfer.Transfer(ro.moveWithTransform, "moveWithTransform");
    // Clamped as soon as the last of these fields is through, so the modules that follow are
    // handled with valid settings in place.
    ro.CheckConsistency();
    // The generic lambda is instantiated for each module's concrete type, so every module needs
    // GetName, CheckConsistency and a transfer of its own.
    ForEachModule(
        [&transfer](auto& module)
        {
            transfer.Transfer(module, module.GetName());
            module.CheckConsistency();
        });
}

void ParticleSystem::JoinUpdateList()
{
    if (!m_UpdateNode.IsLinked())
        GetUpdateList().PushBack(m_UpdateNode);
}

void ParticleSystem::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    m_InitialModule.AwakeFromLoad(*m_ReadOnlyState);
    m_ShapeModule.AwakeFromLoad(*m_ReadOnlyState);
    // The modules above are woken even for an inactive system; what follows needs a game object
    // and belongs to active ones.
    if (!IsActive())
        return;
    // Set before Play, which may already simulate from this position.
    if (const Transform* transform = GetGameObject()->QueryComponent<Transform>())
        m_State->lastPosition = transform->GetPosition();
    if (GetPlayingFlag() && m_ReadOnlyState->playOnAwake)
        Play(true);
    // Play may have joined already; JoinUpdateList does nothing for a linked node.
    JoinUpdateList();
}

void ParticleSystem::ContextReset()
{
    Super::ContextReset();
    GameObject* gameObject = GetGameObject();
    // An existing renderer is kept untouched, along with its material.
    if (gameObject == nullptr || gameObject->QueryComponent(kRendererClassID) != nullptr)
        return;
    std::string error;
    Component* renderer = AddComponent(*gameObject, kRendererClassID, nullptr, &error);
    if (renderer == nullptr)
    {
        // The failure is logged against this component and the system stays without a renderer, so
        // there is nothing to give a material to.
        LogConsoleMessage(error.c_str(), 0, __FILE__, __LINE__, kLogLog, GetInstanceID());
        return;
    }
    if (Object* material = GetBuiltinResourceManager().GetResource(kMaterialClassID, kDefaultParticleMaterial))
        GetMeshRendererAccess().SetMaterial(*renderer, material->GetInstanceID(), 0);
}

void ParticleSystem::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    m_UpdateNode.Unlink();
}

void ParticleSystem::Play(bool withPrewarm)
{
    ParticleSystemState& state = *m_State;
    if (state.isSubEmitter)
        return;
    state.stopEmitting = false;
    state.playing = true;
    // A paused system ends here and goes on with its old time and accumulators; one that was
    // stopped falls through and starts from zero.
    if (!state.needRestart)
        return;
    // A prewarmed looping system skips the delay and starts as if it had
    // been running.
    if (!m_ReadOnlyState->prewarm)
        state.delayRemaining = m_ReadOnlyState->startDelay;
    else if (withPrewarm && m_ReadOnlyState->looping)
        Simulate(0.0f);
    // Simulate leaves the system paused and its clock advanced, so the flag is raised again and
    // the times and accumulator are reset. The particles it made stay.
    state.playing = true;
    state.time = 0.0f;
    state.accumulatedTime = 0.0f;
    state.emitAccumulator = EmissionAccumulator();
    JoinUpdateList();
}

void ParticleSystem::Stop()
{
    // playing stays set, so particles already out can still finish their lives; needRestart makes
    // the next Play start over.
    m_State->needRestart = true;
    m_State->stopEmitting = true;
}

void ParticleSystem::Pause()
{
    m_State->playing = false;
    // Cleared so that the next Play resumes instead of restarting.
    m_State->needRestart = false;
}

void ParticleSystem::Clear()
{
    m_Particles.ResizeParticles(0);
    // A stopped system has nothing left to play once its particles are gone. With needRestart set
    // by Stop, IsAlive then returns false.
    if (m_State->stopEmitting)
        m_State->playing = false;
    m_UpdateNode.Unlink();
    UpdateBounds();
    HandBoundsToRenderer();
}

void ParticleSystem::Emit(int count)
{
    ParticleSystemState& state = *m_State;
    // Not playing and needing a restart means stopped. A paused system has needRestart clear, so
    // its request just waits in pendingEmitCount.
    if (!state.playing && state.needRestart)
    {
        state.playing = true;
        // Keeps the system's own emission off, so the requested particles are the ones that
        // appear.
        state.stopEmitting = true;
        JoinUpdateList();
    }
    state.pendingEmitCount += count;
}

bool ParticleSystem::IsAlive() const
{
    // A paused system counts as alive even with no particles, because Pause clears needRestart.
    return !(!m_State->playing && m_State->needRestart && m_Particles.GetParticleCount() == 0);
}

std::size_t ParticleSystem::GetParticles(ParticleSystemParticle* records, std::size_t length)
{
    m_Particles.SetUsesAxisOfRotation();
    m_Particles.SetUsesEmitAccumulator();
    const std::size_t count = std::min(m_Particles.GetParticleCount(), length);
    m_Particles.CopyParticlesToRecords(records, count);
    return count;
}

void ParticleSystem::SetParticles(const ParticleSystemParticle* records, std::size_t count)
{
    m_Particles.SetUsesAxisOfRotation();
    m_Particles.SetUsesEmitAccumulator();
    m_Particles.ResizeParticles(count);
    m_Particles.CopyParticlesFromRecords(records, count);
    // Outside the update there is no room for death events, so none are recorded.
    for (std::size_t i = 0; i < m_Particles.GetParticleCount();)
    {
        // KillParticle moves the last particle into slot i, so i stays put to test the newcomer,
        // and the loop reads the shrinking count afresh each time.
        if (m_Particles.lifetime[i] < 0.0f)
            KillParticle(i);
        else
            ++i;
    }
}

ColorRGBAf ParticleSystem::GetStartColor() const
{
    return ColorRGBAf::FromBytes(m_InitialModule.GetStartColor().maxColor);
}

void ParticleSystem::SetStartColor(const ColorRGBAf& color)
{
    // Writes maxColor alone and leaves the rest of the start colour as it was. Storing bytes loses
    // precision: 0.5 is kept as 128 and reads back as about 0.502.
    m_InitialModule.GetStartColor().maxColor = ColorRGBABytes::FromColorRGBA(color);
}
