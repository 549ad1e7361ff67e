/*
 * Runs particle systems through steps of 0.02 seconds and checks what their modules leave in the
 * particle buffer: velocity, force, looks, plane collisions and sub-emitters. A test sets up the
 * modules, places particles with a given position, velocity and remaining lifetime through
 * GiveParticles, lets Frame advance the systems and then reads the buffer. Modules and particles
 * must be ready before Frame, since the expected numbers are worked out for that one step. Planes
 * and sub-emitters are linked by instance ID, so some tests destroy the linked object first and
 * check that the step still completes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Geometry/Quaternion.h"
#include "tests/Runtime/Graphics/ParticleSystem/ParticleUpdateFixture.h"

namespace
{
// Rotations built from kHalfTurn leave tiny remainders where the exact result would be 0, so
// vectors are compared within this distance instead of exactly.
constexpr float kTolerance = 1e-5f;
constexpr float kHalfTurn = 3.14159265f;

void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Looks of every particle of the system's buffer.
struct Looks
{
    // The vectors get their full size before UpdateLooks runs, because ParticleSystemLooks carries
    // bare pointers without a length. The result is a snapshot: after a change to a module or to
    // the particle count a new Looks must be made.
    explicit Looks(ParticleSystem& system)
        : colors(system.GetParticleCount()), sizes(system.GetParticleCount()), frames(system.GetParticleCount())
    {
        ParticleSystemLooks looks{colors.data(), sizes.data(), frames.data()};
        system.UpdateLooks(system.GetParticleBuffer(), looks);
    }
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes;
    std::vector<float> frames;
};
} // namespace

TEST_F(ParticleUpdateTest, ClampVelocityShrinksTheExcessSpeedByTheDampenShareEachStep)
{
    ParticleSystem& system = MakeSystem();
    ClampVelocityModule& clamp = system.GetClampVelocityModule();
    clamp.SetEnabled(true);
    clamp.magnitude.SetScalar(2.0f);
    clamp.dampen = 0.5f;
    // Speed 6 is 4 over the limit of 2. Half of the excess goes in each step, so the speed falls
    // to 2 + 2 = 4 and then to 2 + 1 = 3, nearing the limit without reaching it at once.
    GiveParticles(system, {Vector3f::zero}, Vector3f(6, 0, 0), 1.0f);
    Frame(0.02f);
    ExpectVectorNear(system.GetParticleBuffer().velocity[0], Vector3f(4, 0, 0));
    Frame(0.02f);
    ExpectVectorNear(system.GetParticleBuffer().velocity[0], Vector3f(3, 0, 0));

    // Per axis: each component is limited on its own.
    clamp.separateAxis = true;
    clamp.x.SetScalar(1.0f);
    clamp.y.SetScalar(10.0f);
    clamp.dampen = 1.0f;
    // With dampen 1 the whole excess goes in one step. The limit applies to the size of the
    // component and keeps its sign, so x goes from -3 to -1, while y = 3 stays below its limit of
    // 10.
    system.GetParticleBuffer().velocity[0] = Vector3f(-3, 3, 0);
    Frame(0.02f);
    ExpectVectorNear(system.GetParticleBuffer().velocity[0], Vector3f(-1, 3, 0));
}

TEST_F(ParticleUpdateTest, AWorldSpaceVelocityCurveIsTurnedIntoTheEmittersFrame)
{
    ParticleSystem& system = MakeSystem();
    VelocityModule& velocity = system.GetVelocityModule();
    velocity.SetEnabled(true);
    velocity.inWorldSpace = true;
    velocity.x.SetScalar(1.0f);
    velocity.y.SetScalar(0.0f);
    velocity.z.SetScalar(0.0f);
    TransformOf(system).SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, kHalfTurn / 2.0f));
    // The particle's own velocity is zero, so all movement in this test comes from the velocity
    // curve.
    GiveParticles(system, {Vector3f::zero}, Vector3f::zero, 1.0f);
    Frame(0.02f);
    // A quarter turn about y carries local z onto world x.
    ExpectVectorNear(system.GetParticleBuffer().animatedVelocity[0], Vector3f(0, 0, 1));
    // The curve's speed of 1 over 0.02 seconds moves the particle by 0.02, along the same turned
    // axis as animatedVelocity.
    ExpectVectorNear(system.GetParticleBuffer().position[0], Vector3f(0, 0, 0.02f));
}

TEST_F(ParticleUpdateTest, ARandomForcePerFrameChangesEveryStep)
{
    ParticleSystem& system = MakeSystem();
    ForceModule& force = system.GetForceModule();
    force.SetEnabled(true);
    // Between 0 and 1 by the random number.
    force.x.SetState(kMinMaxCurveTwoScalars);
    GiveParticles(system, {Vector3f::zero}, Vector3f::zero, 1.0f);
    // Runs one frame and returns how much the force changed the x velocity in it. Taking the
    // difference makes steps comparable although the velocity keeps adding up.
    const auto step = [&]
    {
        const float before = system.GetParticleBuffer().velocity[0].x;
        Frame(0.02f);
        return system.GetParticleBuffer().velocity[0].x - before;
    };
    const float lifelong = step();
    // Without randomizePerFrame the particle keeps one random share of the force for its life, so
    // two steps add the same amount, apart from rounding in the subtraction.
    EXPECT_FLOAT_EQ(step(), lifelong);
    force.randomizePerFrame = true;
    // The two calls may run in either order, which does not matter for a test of inequality.
    EXPECT_NE(step(), step());
}

TEST_F(ParticleUpdateTest, LookModulesScaleColoursAndSizesAndPickSheetFrames)
{
    ParticleSystem& system = MakeSystem();
    GiveParticles(system, {Vector3f::zero, Vector3f::zero, Vector3f::zero}, Vector3f::zero, 1.0f);
    ParticleSystemParticles& buffer = system.GetParticleBuffer();
    // Fixed random values replace whatever the particles were given, so the row picked for each
    // one is known beforehand.
    buffer.randomValue[0] = 0.0f;
    buffer.randomValue[1] = 0.6f;
    buffer.randomValue[2] = 1.0f;
    system.GetColorModule().SetEnabled(true);
    system.GetColorModule().gradient.maxColor = ColorRGBA32(128, 255, 0, 255);
    system.GetSizeModule().SetEnabled(true);
    // A scale of -1 would turn size 1 into -1; the look is expected to stop at 0 instead.
    system.GetSizeModule().curve.SetScalar(-1.0f);
    UVModule& sheet = system.GetUVModule();
    sheet.SetEnabled(true);
    sheet.animationType = kUVSingleRow;
    sheet.tilesY = 4;

    const Looks looks(system);
    EXPECT_EQ(looks.colors[1], ColorRGBA32(128, 255, 0, 255));
    EXPECT_EQ(looks.sizes[1], 0.0f);
    // Row floor(4 r), the last row for r = 1.
    EXPECT_EQ(looks.frames[0], 0.0f);
    // 4 × 0.6 = 2.4 picks row 2, which begins at 2 / 4 of the sheet. For r = 1 the product 4 is
    // held to row 3, giving 0.75. Quarters are exact in a float, so EXPECT_EQ is enough.
    EXPECT_EQ(looks.frames[1], 0.5f);
    EXPECT_EQ(looks.frames[2], 0.75f);
    // Scaling goes into the looks alone. If it were written back to the buffer, the size would
    // shrink again with each update.
    EXPECT_EQ(buffer.size[1], 1.0f);

    sheet.animationType = kUVWholeSheet;
    sheet.cycles = 2.0f;
    sheet.frameOverTime.SetScalar(0.3f);
    // Two cycles run through the sheet twice as fast: 2 × 0.3 = 0.6. The random row has no part in
    // this mode.
    EXPECT_NEAR(Looks(system).frames[1], 0.6f, kTolerance);
}

namespace
{
// One collision case: bounce, dampen, start and velocity go in, and position and velocityAfter are
// expected after a single step of 0.02 seconds. In the first two cases the floor is reached
// halfway, at 0.01 / 1 = 0.01 seconds.
struct PlaneHit
{
    float bounce;
    float dampen;
    Vector3f start;
    Vector3f velocity;
    Vector3f position;
    Vector3f velocityAfter;
};
} // namespace

TEST_F(ParticleUpdateTest, ParticlesCrossingAPlaneAreReflectedBack)
{
    const PlaneHit cases[] = {
        // The speed along the floor stays; the particle ends on it.
        {0.0f, 0.0f, Vector3f(0, 0.01f, 0), Vector3f(1, -1, 0), Vector3f(0.02f, 0, 0), Vector3f(1, 0, 0)},
        // It stops at the hit.
        {1.0f, 1.0f, Vector3f(0, 0.01f, 0), Vector3f(1, -1, 0), Vector3f(0.01f, 0, 0), Vector3f::zero},
        // Leaving the plane for its back side counts as crossing.
        {1.0f, 0.0f, Vector3f::zero, Vector3f(0, -1, 0), Vector3f(0, 0.02f, 0), Vector3f(0, 1, 0)},
    };
    for (const PlaneHit& c : cases)
    {
        // Each case gets its own system and floor, so no particle or plane setting carries over
        // from the case before.
        ParticleSystem& system = MakeSystem();
        GameObject& floor = MakeObject({"Transform"});
        CollisionModule& collision = system.GetCollisionModule();
        collision.SetEnabled(true);
        // A plane is given by a Transform. With no rotation set it lies at the origin and faces up
        // along y.
        collision.planes[0].SetInstanceID(floor.QueryComponent<Transform>()->GetInstanceID());
        collision.bounce = c.bounce;
        collision.dampen = c.dampen;
        GiveParticles(system, {c.start}, c.velocity, 1.0f);
        Frame(0.02f);
        ExpectVectorNear(system.GetParticleBuffer().position[0], c.position);
        ExpectVectorNear(system.GetParticleBuffer().velocity[0], c.velocityAfter);
    }
}

TEST_F(ParticleUpdateTest, EnergyLossKillsByTheSecondHitAndAGonePlaneIsSkipped)
{
    ParticleSystem& system = MakeSystem();
    GameObject& floor = MakeObject({"Transform"});
    GameObject& ceiling = MakeObject({"Transform"});
    ceiling.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0.025f, 0));
    // The half turn makes the ceiling face down, towards a particle that comes up from the floor.
    ceiling.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f::xAxis, kHalfTurn));
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    collision.planes[0].SetInstanceID(floor.QueryComponent<Transform>()->GetInstanceID());
    // Slots 1 and 2 stay empty, so this also checks that an empty slot does not end the walk over
    // the planes.
    collision.planes[3].SetInstanceID(ceiling.QueryComponent<Transform>()->GetInstanceID());
    collision.energyLossOnCollision = 0.5f;
    GiveParticles(system, {Vector3f(0, 0.01f, 0)}, Vector3f(0, -1, 0), 1.0f);
    Frame(0.02f);
    ASSERT_EQ(system.GetParticleCount(), 1u);
    // The step takes 0.02 and the hit takes half of the start lifetime of 1: 1 - 0.02 - 0.5 =
    // 0.48.
    EXPECT_NEAR(system.GetParticleBuffer().lifetime[0], 0.48f, kTolerance);
    Frame(0.02f);
    // The bounced particle meets the ceiling in this step. Another 0.5 is lost, and 0.48 - 0.02 -
    // 0.5 is below zero, so the particle is removed.
    EXPECT_EQ(system.GetParticleCount(), 0u);

    // Without its transforms the particle falls through.
    DestroyObjectImmediately(&floor);
    GiveParticles(system, {Vector3f(0, 0.01f, 0)}, Vector3f(0, -1, 0), 1.0f);
    Frame(0.02f);
    ExpectVectorNear(system.GetParticleBuffer().position[0], Vector3f(0, -0.01f, 0));
}

TEST_F(ParticleUpdateTest, EveryNewParticleGetsItsStartValuesWhenAnotherDiesAtBirth)
{
    // The emitter points down at a floor just below it; energy loss 1 kills
    // every particle that reaches the floor within its share of the step.
    ParticleSystem& system = MakeSystem();
    TransformOf(system).SetPosition(Vector3f(0, 0.0001f, 0));
    TransformOf(system).SetRotation(AxisAngleToQuaternion(Vector3f::xAxis, kHalfTurn / 2.0f));
    GameObject& floor = MakeObject({"Transform"});
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    collision.planes[0].SetInstanceID(floor.QueryComponent<Transform>()->GetInstanceID());
    collision.energyLossOnCollision = 1.0f;
    // At speed 2 the gap of 0.0001 is crossed in 0.00005 seconds, so a particle with any real
    // share of the step left reaches the floor.
    system.SetStartSpeed(2.0f);
    // Two rate particles spread over the step, then a burst born at its end.
    EmissionModule& emission = system.GetEmissionModule();
    emission.SetEnabled(true);
    // 100 per second over 0.02 seconds makes the two rate particles.
    system.SetEmissionRate(100.0f);
    emission.GetData().burstCount = 1;
    emission.GetData().burstParticleCounts[0] = 1;
    system.Play(false);
    Frame(0.02f);
    // Without a survivor the loop below would check nothing and the test would pass. The burst
    // particle has no time left to move in this step, so it is expected to live.
    ASSERT_GE(system.GetParticleCount(), 1u);
    for (std::size_t i = 0; i < system.GetParticleCount(); ++i)
        EXPECT_NEAR(Magnitude(system.GetParticleBuffer().velocity[i]), 2.0f, kTolerance) << "particle " << i;
}

namespace
{
// Links sub into the given slot of parent, kSubEmitterBirth or kSubEmitterDeath. The link is an
// instance ID, so sub must exist before the call.
void MakeSubEmitter(ParticleSystem& parent, ParticleSystem& sub, int slot)
{
    parent.GetSubModule().SetEnabled(true);
    parent.GetSubModule().subEmitters[slot].SetInstanceID(sub.GetInstanceID());
    sub.GetEmissionModule().SetEnabled(true);
    // The room is well above the 10240 particles expected in the test of the event limit, so that
    // this maximum is not what stops them.
    sub.GetInitialModule().SetMaxNumParticles(20000);
    // Stopped and empty: the first spawn starts it.
    sub.Stop();
    sub.Clear();
}

// Sets a single burst at time 0, so it is due as soon as the system emits. The count is narrowed
// to 16 bits and must lie between 0 and 65535.
void GiveBurst(ParticleSystem& system, int count)
{
    EmissionData& data = system.GetEmissionModule().GetData();
    data.burstCount = 1;
    data.burstParticleCounts[0] = static_cast<std::uint16_t>(count);
    data.burstTimes[0] = 0.0f;
}
} // namespace

TEST_F(ParticleUpdateTest, ADeathSubEmitterBurstsWhereEachParentDies)
{
    ParticleSystem& parent = MakeSystem();
    ParticleSystem& sub = MakeSystem();
    MakeSubEmitter(parent, sub, kSubEmitterDeath);
    GiveBurst(sub, 10);
    sub.SetEmissionRate(0.0f);
    // A lifetime of 0.01 is shorter than the step, so both parents die within the one frame.
    GiveParticles(parent, {Vector3f(1, 2, 3), Vector3f(-1, 0, 0)}, Vector3f::zero, 0.01f);
    Frame(0.02f);
    EXPECT_EQ(parent.GetParticleCount(), 0u);
    ASSERT_EQ(sub.GetParticleCount(), 20u);
    int atFirst = 0;
    for (std::size_t i = 0; i < sub.GetParticleCount(); ++i)
        atFirst += sub.GetParticleBuffer().position[i] == Vector3f(1, 2, 3);
    EXPECT_EQ(atFirst, 10);
    EXPECT_TRUE(sub.IsPlaying());
    // The death has started the sub-system so that its particles are updated, but it must not go
    // on emitting by itself.
    EXPECT_TRUE(sub.GetState().stopEmitting);
    EXPECT_TRUE(sub.IsInUpdateList());

    // A rate alone never reaches one particle in a death's instant.
    sub.GetEmissionModule().GetData().burstCount = 0;
    sub.SetEmissionRate(100.0f);
    sub.Clear();
    GiveParticles(parent, {Vector3f::zero}, Vector3f::zero, 0.01f);
    Frame(0.02f);
    EXPECT_EQ(sub.GetParticleCount(), 0u);
}

TEST_F(ParticleUpdateTest, SubEmitterParticlesLeaveAlongTheParentsVelocityInTheSubSystemsSpace)
{
    ParticleSystem& parent = MakeSystem();
    ParticleSystem& sub = MakeSystem();
    MakeSubEmitter(parent, sub, kSubEmitterDeath);
    GiveBurst(sub, 1);
    sub.SetEmissionRate(0.0f);
    sub.SetStartSpeed(1.0f);
    // The sub-system simulates in its own space, moved and turned a quarter about y.
    TransformOf(sub).SetPosition(Vector3f(0, 5, 0));
    TransformOf(sub).SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, kHalfTurn / 2.0f));
    GiveParticles(parent, {Vector3f(1, 2, 3)}, Vector3f(2, 0, 0), 0.01f);
    Frame(0.02f);
    ASSERT_EQ(sub.GetParticleCount(), 1u);
    // World x is the sub-system's local z; the position relative to it is turned alike.
    ExpectVectorNear(sub.GetParticleBuffer().velocity[0], Vector3f(0, 0, 1));
    // Relative to (0, 5, 0) the parent is at (1, -3, 3), and the inverse turn makes that (-3, -3,
    // 1). A z of exactly 1 also shows that the dying parent was not moved first: at speed 2 it
    // would have gone further along world x.
    ExpectVectorNear(sub.GetParticleBuffer().position[0], Vector3f(-3, -3, 1));
}

TEST_F(ParticleUpdateTest, ABirthSubEmitterWaitsForItsStartDelayInEachParticlesLife)
{
    ParticleSystem& parent = MakeSystem();
    ParticleSystem& sub = MakeSystem();
    MakeSubEmitter(parent, sub, kSubEmitterBirth);
    sub.SetStartDelay(0.5f);
    sub.SetEmissionRate(100.0f);
    GiveParticles(parent, {Vector3f(1, 0, 0), Vector3f(2, 0, 0)}, Vector3f::zero, 1.0f);
    // Age is start lifetime minus remaining lifetime. With 1 second left the first particle is 0.2
    // old, short of the delay of 0.5, and the second is 1.0 old and past it.
    parent.GetParticleBuffer().startLifetime[0] = 1.2f;
    parent.GetParticleBuffer().startLifetime[1] = 2.0f;
    Frame(0.02f);
    ASSERT_GT(sub.GetParticleCount(), 0u);
    for (std::size_t i = 0; i < sub.GetParticleCount(); ++i)
        EXPECT_EQ(sub.GetParticleBuffer().position[i], Vector3f(2, 0, 0));
}

TEST_F(ParticleUpdateTest, EventsPerSystemAndFrameStopAtTheLimit)
{
    ParticleSystem& parent = MakeSystem();
    ParticleSystem& sub = MakeSystem();
    MakeSubEmitter(parent, sub, kSubEmitterDeath);
    GiveBurst(sub, 10);
    sub.SetEmissionRate(0.0f);
    // The parent's maximum is set to hold all 5000 particles, far more than the events allowed.
    parent.GetInitialModule().SetMaxNumParticles(5000);
    GiveParticles(parent, std::vector<Vector3f>(5000, Vector3f::zero), Vector3f::zero, 0.01f);
    Frame(0.02f);
    EXPECT_EQ(parent.GetParticleCount(), 0u);
    // 10240 is 1024 deaths of 10 particles each, instead of the 50000 that all deaths would give.
    // Deaths past the limit still remove their parents.
    EXPECT_EQ(sub.GetParticleCount(), 10240u);
}

TEST_F(ParticleUpdateTest, AGoneSubEmitterEmptiesItsSlot)
{
    ParticleSystem& parent = MakeSystem();
    ParticleSystem& sub = MakeSystem();
    MakeSubEmitter(parent, sub, kSubEmitterDeath);
    // The slot was filled before, so the parent's death meets an ID whose object is gone. The step
    // must still finish and remove the parent.
    DestroyObjectImmediately(sub.GetGameObject());
    GiveParticles(parent, {Vector3f::zero}, Vector3f::zero, 0.01f);
    Frame(0.02f);
    EXPECT_EQ(parent.GetParticleCount(), 0u);
}
