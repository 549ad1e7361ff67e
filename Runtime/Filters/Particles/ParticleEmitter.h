#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Filters/Particles/LegacyParticle.h"
#include "Runtime/Geometry/Matrix3x3.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Utilities/XorShiftRandom.h"

class ParticleAnimator;

// Owns the particles of a legacy particle system, decides how many to create
// each frame and drives its animator and collider once per frame. Where a new
// particle starts is the concrete emitter's business (InitParticles).
class ParticleEmitter : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 88;
    static constexpr const char* kClassName = "ParticleEmitter";
    static constexpr bool kIsAbstract = true;

    ParticleEmitter(MemLabelId label, ObjectCreationMode mode);
    ~ParticleEmitter() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    static void InitializeClass();
    static void CleanupClass();

    void FinishLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;

    // Every emitter whose game object is active, once per frame.
    static void UpdateParticleEmitters();
    // The emitters' shared generator.
    static XorShiftRandom& GetRandom();

    void UpdateEmitter(float deltaTime);
    void EmitParticles(std::size_t count, float inverseDeltaTime);
    // From script: the emitter's own motion adds nothing to the velocity.
    void Emit(std::size_t count);
    void EmitParticle(const EmitParticleArguments& arguments);
    void ClearParticles();
    void SetEmit(bool emit);
    bool GetEmit() const { return m_Emit; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetEnabled() const { return m_Enabled; }
    // False, with the error logged and nothing copied, for a range outside the particles.
    bool ReadParticles(ScriptParticle* out, int first, int count) const;
    void WriteParticles(const ScriptParticle* records, std::size_t count);

    std::size_t GetParticleCount() const { return m_Particles.size(); }
    ParticleArray& GetParticles() { return m_Particles; }
    const EmitterParticleInfo& GetInfo() const { return m_Info; }

    bool IsInEmitterList() const { return m_ListNode.IsLinked(); }

    // Stored settings, reachable from script as they are.
    float minSize = 0.1f;
    float maxSize = 0.1f;
    float minEnergy = 3.0f;
    float maxEnergy = 3.0f;
    float minEmission = 50.0f;
    float maxEmission = 50.0f;
    Vector3f worldVelocity = Vector3f::zero;
    Vector3f localVelocity = Vector3f::zero;
    Vector3f rndVelocity = Vector3f::zero;
    float emitterVelocityScale = 0.05f;
    Vector3f tangentVelocity = Vector3f::zero;
    float angularVelocity = 0.0f;    // degrees per second
    float rndAngularVelocity = 0.0f; // degrees per second
    bool rndRotation = false;
    bool useWorldSpace = true;
    bool oneShot = false;

protected:
    // Fills every particle from first to the end of the array and adds its
    // position to the bounds.
    virtual void InitParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                               std::size_t first) = 0;

    // The draws every concrete emitter makes for a new particle, in this
    // order around its own: life, the base position along the emitter's path
    // this frame, then rotation, spin, colour and size.
    void InitParticleEnergy(XorShiftRandom& random, Particle& particle, float deltaTime) const;
    Vector3f InitParticleBase(XorShiftRandom& random, const Vector3f& velocity, float deltaTime) const;
    void InitParticleEnd(XorShiftRandom& random, Particle& particle) const;
    static float GetFrameDeltaTime();

    EmitterParticleInfo m_Info;

private:
    void EmitForTimeStep(float deltaTime);
    void ResetEmitterPositions();
    Vector3f GetWorldPosition() const;
    void UpdateListMembership();

    ParticleArray m_Particles;
    float m_EmissionAccumulator = 0.0f;
    Vector3f m_EmitterPosition = Vector3f::zero;
    Vector3f m_PreviousEmitterPosition = Vector3f::zero;
    bool m_PositionsNeedReset = true;
    bool m_Enabled = true;
    bool m_Emit = true;
    IntrusiveListNode<ParticleEmitter> m_ListNode{this};
};

// In the header: the concrete emitters transfer these fields first.
template <class TransferFunction> void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Enabled, "m_Enabled", kParticleFieldHiddenInInspector);
    transfer.Transfer(m_Emit, "m_Emit", kParticleFieldHideInEditor);
    transfer.Align();
    transfer.Transfer(minSize, "minSize", kParticleFieldHideInEditor);
    transfer.Transfer(maxSize, "maxSize", kParticleFieldHideInEditor);
    transfer.Transfer(minEnergy, "minEnergy", kParticleFieldHideInEditor);
    transfer.Transfer(maxEnergy, "maxEnergy", kParticleFieldHideInEditor);
    transfer.Transfer(minEmission, "minEmission", kParticleFieldHideInEditor);
    transfer.Transfer(maxEmission, "maxEmission", kParticleFieldHideInEditor);
    transfer.Transfer(worldVelocity, "worldVelocity", kParticleFieldHideInEditor);
    transfer.Transfer(localVelocity, "localVelocity", kParticleFieldHideInEditor);
    transfer.Transfer(rndVelocity, "rndVelocity", kParticleFieldHideInEditor);
    transfer.Transfer(emitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(tangentVelocity, "tangentVelocity");
    transfer.Transfer(angularVelocity, "angularVelocity", kParticleFieldHideInEditor);
    transfer.Transfer(rndAngularVelocity, "rndAngularVelocity", kParticleFieldHideInEditor);
    transfer.Transfer(rndRotation, "rndRotation", kParticleFieldHideInEditor);
    transfer.Transfer(useWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(oneShot, "m_OneShot");
}
