#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Filters/Particles/LegacyParticle.h"
#include "Runtime/Utilities/BitField.h"

// Bounces the particles of the legacy emitter on the same game object off the
// physics scene: one ray per moving particle along its path this frame.
class WorldParticleCollider : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 76;
    static constexpr const char* kClassName = "WorldParticleCollider";
    static constexpr bool kIsAbstract = false;

    WorldParticleCollider(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;

    void UpdateParticleCollisions(ParticleArray& particles, EmitterParticleInfo& info, float deltaTime);

    float m_BounceFactor = 0.5f;
    // Seconds of life taken at each collision.
    float m_CollisionEnergyLoss = 0.0f;
    BitField m_CollidesWith {0xFFFFFFFFu};
    bool m_SendCollisionMessage = false;
    float m_MinKillVelocity = 0.0f;
};
