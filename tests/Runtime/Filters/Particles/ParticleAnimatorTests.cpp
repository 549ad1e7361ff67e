/*
 * Checks how the animator ages, moves, colours, resizes and removes particles. The first tests
 * pass hand-made arrays straight to UpdateAnimator with a chosen time step. The later ones call
 * UpdateEmitter on an object that has both components, so emission and animation work on the same
 * particles. Autodestruction also needs the delayed call manager, since the object goes away in
 * that manager's update and not in the emitter's.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GameCode/DelayedCallManager.h"
#include "tests/Runtime/Filters/Particles/LegacyParticleTestSupport.h"

namespace
{
using ParticleAnimatorTest = LegacyParticleTest;

Particle Living(float energy, float startEnergy)
{
    Particle particle {};
    particle.energy = energy;
    particle.startEnergy = startEnergy;
    particle.size = 1.0f;
    particle.velocity = Vector3f(0.0f, 0.0f, 4.0f);
    return particle;
}

TEST_F(ParticleAnimatorTest, TheDefaultRampFadesInAndOutOverTheLife)
{
    ParticleAnimator& animator = Make<ParticleAnimator>({"Transform", "ParticleAnimator"});
    struct Case
    {
        float energy;
        int alpha;
    };
    // The ramp is read at the fraction of life used, 1 - energy / 4: the cases stand at the start,
    // the middle, almost the end and three quarters. A time step of 0 recolours without ageing.
    for (const Case c : {Case {4.0f, 10}, Case {2.0f, 255}, Case {0.001f, 10}, Case {1.0f, 180}})
    {
        ParticleArray particles {Living(c.energy, 4.0f)};
        EmitterParticleInfo info;
        animator.UpdateAnimator(particles, info, 0.0f);
        EXPECT_EQ(particles[0].color.a, c.alpha) << c.energy;
        EXPECT_EQ(particles[0].color.r, 255);
    }
    // A start energy of 0 gives no fraction to divide by; the alpha must still be that of the
    // ramp's ends.
    ParticleArray unborn {Living(1.0f, 0.0f)};
    EmitterParticleInfo info;
    animator.UpdateAnimator(unborn, info, 0.0f);
    EXPECT_EQ(unborn[0].color.a, 10);
}

TEST_F(ParticleAnimatorTest, DampingAndGrowthFollowTheirPerSecondFactors)
{
    ParticleAnimator& animator = Make<ParticleAnimator>({"Transform", "ParticleAnimator"});
    struct Case
    {
        float damping;
        float sizeGrow;
        float speed;
        float size;
        float maxGrownSize;
    };
    // Over one second the speed becomes 4 * 0.5 = 2 and the size 1 * (1 + 1) = 2. The largest size
    // may grow for the full 3 seconds of energy, 2 * 2^3 = 16. A growth of -1 gives a factor of 0,
    // and the largest size keeps its earlier 7.
    for (const Case c : {Case {0.5f, 1.0f, 2.0f, 2.0f, 2.0f * 8.0f}, Case {1.0f, -1.0f, 4.0f, 0.0f, 7.0f}})
    {
        animator.damping = c.damping;
        animator.sizeGrow = c.sizeGrow;
        ParticleArray particles {Living(10.0f, 10.0f)};
        EmitterParticleInfo info;
        info.maxParticleSize = 2.0f;
        info.maxEnergy = 3.0f;
        info.maxGrownSize = 7.0f;
        animator.UpdateAnimator(particles, info, 1.0f);
        EXPECT_FLOAT_EQ(particles[0].velocity.z, c.speed);
        EXPECT_FLOAT_EQ(particles[0].size, c.size);
        EXPECT_FLOAT_EQ(info.maxGrownSize, c.maxGrownSize);
        // The particle starts at 0 and moves for one second, so matching the new speed shows that
        // damping comes before the move.
        EXPECT_FLOAT_EQ(particles[0].position.z, c.speed);
        EXPECT_EQ(info.bounds.m_Min, particles[0].position);
    }
}

TEST_F(ParticleAnimatorTest, DeadParticlesAreReplacedByTheLastOne)
{
    ParticleAnimator& animator = Make<ParticleAnimator>({"Transform", "ParticleAnimator"});
    // The first two run out of energy and the third moves forward. Its energy must be 2 - 1 = 1:
    // the moved particle is aged exactly once, neither skipped nor aged again in its new slot.
    ParticleArray particles {Living(0.5f, 1.0f), Living(0.5f, 1.0f), Living(2.0f, 2.0f)};
    EmitterParticleInfo info;
    animator.UpdateAnimator(particles, info, 1.0f);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_FLOAT_EQ(particles[0].energy, 1.0f);
}

TEST_F(ParticleAnimatorTest, StoppedSimulationFreezesParticlesWhileTheEmitterAddsMore)
{
    GameObject& gameObject = MakeObject({"Transform", "EllipsoidParticleEmitter", "ParticleAnimator"});
    EllipsoidParticleEmitter& emitter = *gameObject.QueryComponent<EllipsoidParticleEmitter>();
    gameObject.QueryComponent<ParticleAnimator>()->stopSimulation = true;
    emitter.localVelocity = Vector3f(0.0f, 1.0f, 0.0f);
    emitter.minEmission = emitter.maxEmission = 100.0f;
    emitter.UpdateEmitter(0.1f);
    ASSERT_EQ(emitter.GetParticleCount(), 10u);
    const Particle first = emitter.GetParticles()[0];
    // Each update adds 100 * 0.1 = 10 particles, while the first ones keep both place and energy
    // despite their upward velocity.
    emitter.UpdateEmitter(0.1f);
    EXPECT_EQ(emitter.GetParticleCount(), 20u);
    EXPECT_EQ(emitter.GetParticles()[0].position, first.position);
    EXPECT_EQ(emitter.GetParticles()[0].energy, first.energy);
}

TEST_F(ParticleAnimatorTest, AutodestructionEndsAOneShotEmitterAfterItsLastParticle)
{
    auto* manager = static_cast<DelayedCallManager*>(
        Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kDelayedCallManagerSlot, manager);
    SetPlayingFlag(true);
    GameObject& gameObject = MakeObject({"Transform", "EllipsoidParticleEmitter", "ParticleAnimator"});
    // The ID is kept because the reference is of no use once the object is destroyed.
    const int gameObjectID = gameObject.GetInstanceID();
    EllipsoidParticleEmitter& emitter = *gameObject.QueryComponent<EllipsoidParticleEmitter>();
    gameObject.QueryComponent<ParticleAnimator>()->SetAutodestruct(true);
    emitter.oneShot = true;
    emitter.minEmission = emitter.maxEmission = 10.0f;
    emitter.minEnergy = emitter.maxEnergy = 0.15f;

    emitter.UpdateEmitter(0.1f);
    EXPECT_EQ(emitter.GetParticleCount(), 10u);
    // An energy of 0.15 cannot last through two steps of 0.1, so the burst is gone here. The
    // object outlives the next manager update, because destruction waits for an emitter update
    // that starts without particles.
    emitter.UpdateEmitter(0.1f);
    EXPECT_EQ(emitter.GetParticleCount(), 0u);
    manager->Update(kRunOnFrameUpdate);
    EXPECT_NE(LookUpLoadedObject(gameObjectID), nullptr);
    // An empty one-shot emitter would normally burst again; with autodestruct on, this update
    // schedules the destruction instead.
    emitter.UpdateEmitter(0.1f);
    EXPECT_EQ(emitter.GetParticleCount(), 0u) << "no second burst";
    manager->Update(kRunOnFrameUpdate);
    EXPECT_EQ(LookUpLoadedObject(gameObjectID), nullptr);

    // The slot is cleared first so that the global table does not point at a destroyed manager.
    SetGlobalManager(kDelayedCallManagerSlot, nullptr);
    DestroySingleObject(manager);
}
} // namespace
