/*
 * Checks where an ellipsoid emitter starts its particles and with what velocity. Start positions
 * are random, so the tests pick settings under which a distance, direction or range holds for
 * every particle.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Transform/Transform.h"
#include "tests/Runtime/Filters/Particles/LegacyParticleTestSupport.h"

namespace
{
using EllipsoidParticleEmitterTest = LegacyParticleTest;

EllipsoidParticleEmitter& StillLocalEmitter(GameObject& gameObject)
{
    EllipsoidParticleEmitter& emitter = *gameObject.QueryComponent<EllipsoidParticleEmitter>();
    // Outside world space, positions and velocities are relative to the emitter, so distances can
    // be measured from the origin.
    emitter.useWorldSpace = false;
    return emitter;
}

TEST_F(EllipsoidParticleEmitterTest, TheEllipsoidAndRangeShapeWhereParticlesStart)
{
    struct Case
    {
        Vector3f ellipsoid;
        float minRange;
        float distance;
    };
    // A zero ellipsoid puts every particle at the centre. Unit radii with a minimum range of 1
    // leave only the surface, at distance 1.
    for (const Case c : {Case {Vector3f::zero, 0.0f, 0.0f}, Case {Vector3f::one, 1.0f, 1.0f}})
    {
        EllipsoidParticleEmitter& emitter = StillLocalEmitter(MakeObject({"Transform", "EllipsoidParticleEmitter"}));
        emitter.m_Ellipsoid = c.ellipsoid;
        emitter.m_MinEmitterRange = c.minRange;
        emitter.Emit(20);
        ASSERT_EQ(emitter.GetParticleCount(), 20u);
        for (const Particle& particle : emitter.GetParticles())
        {
            EXPECT_NEAR(Magnitude(particle.position), c.distance, 1e-5f);
            EXPECT_EQ(particle.color, ColorRGBA32(255, 255, 255, 255));
            EXPECT_GT(particle.energy, 2.999f);
        }
        EXPECT_TRUE(emitter.GetInfo().bounds.IsValid());
    }
}

TEST_F(EllipsoidParticleEmitterTest, TangentVelocityAlongZPushesOutwards)
{
    EllipsoidParticleEmitter& emitter = StillLocalEmitter(MakeObject({"Transform", "EllipsoidParticleEmitter"}));
    // Keeps particles away from the centre, where the position has no direction to compare with.
    emitter.m_MinEmitterRange = 1.0f;
    emitter.tangentVelocity = Vector3f(0.0f, 0.0f, 2.0f);
    emitter.Emit(20);
    for (const Particle& particle : emitter.GetParticles())
    {
        // The length is exactly the 2 set along z, so no other velocity is mixed in.
        EXPECT_NEAR(Magnitude(particle.velocity), 2.0f, 1e-5f);
        EXPECT_NEAR(Dot(Normalize(particle.velocity), Normalize(particle.position)), 1.0f, 1e-5f);
    }
}
TEST_F(EllipsoidParticleEmitterTest, AMovingWorldSpaceEmitterPassesOnItsVelocityAndStartsAlongItsPath)
{
    GameObject& gameObject = MakeObject({"Transform", "EllipsoidParticleEmitter"});
    EllipsoidParticleEmitter& emitter = *gameObject.QueryComponent<EllipsoidParticleEmitter>();
    emitter.m_Ellipsoid = Vector3f::zero;
    // Equal limits fix the rate: 100 per second over 0.1 seconds gives the 10 particles expected
    // below.
    emitter.minEmission = emitter.maxEmission = 100.0f;
    // The first update runs at the origin, where the later move is measured from. Its particles
    // are cleared so that they don't mix with those of the move.
    emitter.UpdateEmitter(0.01f);
    emitter.ClearParticles();
    gameObject.QueryComponent<Transform>()->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    emitter.UpdateEmitter(0.1f);
    ASSERT_EQ(emitter.GetParticleCount(), 10u);
    for (const Particle& particle : emitter.GetParticles())
    {
        // emitterVelocityScale 0.05 × (1 / 0.1 s) × 1 unit moved.
        EXPECT_NEAR(particle.velocity.x, 0.5f, 1e-5f);
        EXPECT_GE(particle.position.x, 0.0f);
        EXPECT_LE(particle.position.x, 1.0f);
        EXPECT_EQ(particle.position.y, 0.0f);
    }
}
} // namespace
