/*
 * Steps particle systems frame by frame and checks sub-steps, births, movement, deaths, cycle end,
 * bounds, prewarming, sub-emitters, sorting and job scheduling. A typical test sets up systems
 * through the fixture, calls Emit, Play or GiveParticles, runs Frame and then reads the particle
 * buffer and the system's state. Many expected values depend on how a frame is cut into sub-steps,
 * since an emitted particle is born in one sub-step and first moves and ages in the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/ParticleHooks.h"
#include "tests/Runtime/Graphics/ParticleSystem/ParticleUpdateFixture.h"
#include "tests/Runtime/Input/ManualClock.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
constexpr float kTolerance = 1e-6f;

void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected, float tolerance = kTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

TEST_F(ParticleUpdateTest, AFrameIsSteppedInSubStepsOfAtMostThirtyMilliseconds)
{
    ParticleSystem& system = MakeSystem();
    system.SetStartSpeed(2.0f);
    system.Emit(1);
    // 0.1 / 0.03 is 3.33, rounded up to 4 steps. Three moves at speed 2 give 2 * 0.075 = 0.15, and
    // the lifetime of 1 loses the same 0.075.
    Frame(0.1f);
    // Four steps of 0.025 s: born in the first, moved by the other three.
    ASSERT_EQ(system.GetParticleCount(), 1u);
    ExpectVectorNear(system.GetParticleBuffer().position[0], Vector3f(0, 0, 0.15f));
    EXPECT_NEAR(system.GetParticleBuffer().lifetime[0], 0.925f, kTolerance);
    EXPECT_NEAR(system.GetTime(), 0.1f, kTolerance);

    ParticleSystem& shortFrame = MakeSystem();
    shortFrame.SetStartSpeed(2.0f);
    shortFrame.Emit(1);
    // 0.02 fits into one step, so the particle is born but not yet moved, while the time advances
    // by the whole frame.
    Frame(0.02f);
    ASSERT_EQ(shortFrame.GetParticleCount(), 1u);
    EXPECT_EQ(shortFrame.GetParticleBuffer().position[0], Vector3f::zero);
    EXPECT_FLOAT_EQ(shortFrame.GetTime(), 0.02f);
}

TEST_F(ParticleUpdateTest, FramesThatStepNothingLeaveTheSystemAsItWas)
{
    ParticleSystem& system = MakeSystem();
    GiveParticles(system, {Vector3f(1, 2, 3)}, Vector3f(1, 0, 0), 1.0f);
    Frame(0.00005f);
    EXPECT_EQ(system.GetTime(), 0.0f);
    EXPECT_EQ(system.GetParticleBuffer().position[0], Vector3f(1, 2, 3));

    // A paused system keeps its particles where they are.
    system.Pause();
    Frame(0.02f);
    EXPECT_EQ(system.GetParticleBuffer().position[0], Vector3f(1, 2, 3));
    EXPECT_EQ(system.GetTime(), 0.0f);

    system.Play(false);
    Frame(0.02f);
    // A frame at normal speed first gives the box a real value, which a playback speed of 0 must
    // then leave alone.
    const MinMaxAABB bounds = system.GetBounds();
    system.SetPlaybackSpeed(0.0f);
    Frame(0.02f);
    EXPECT_EQ(system.GetParticleCount(), 1u);
    EXPECT_EQ(system.GetBounds().m_Min, bounds.m_Min);
    EXPECT_EQ(system.GetBounds().m_Max, bounds.m_Max);
}

TEST_F(ParticleUpdateTest, AMovingWorldSpaceEmitterPlacesItsParticlesAlongItsPath)
{
    ParticleSystem& system = MakeSystem();
    system.GetReadOnlyState().moveWithTransform = false;
    system.Emit(1);
    // The emitter goes from the origin to x = 1 within the 0.1 s frame, at 10 units a second.
    // After the first sub-step it stands at 1 - 0.75 = 0.25, and the particle stays there because
    // it lives in world space.
    TransformOf(system).SetPosition(Vector3f(1, 0, 0));
    Frame(0.1f);
    ASSERT_EQ(system.GetParticleCount(), 1u);
    // Born in the first of four sub-steps, where the emitter was three steps earlier.
    EXPECT_NEAR(system.GetParticleBuffer().position[0].x, 1.0f - 0.025f * 3.0f * 10.0f, 1e-5f);
}

TEST_F(ParticleUpdateTest, OnlyALifetimeBelowZeroKills)
{
    // Steps that are exact binary fractions, so lifetime reaches exactly 0.
    const float step = 0.015625f;
    ParticleSystem& system = MakeSystem();
    GiveParticles(system, {Vector3f::zero}, Vector3f::zero, step);
    // 1/64 - 1/64 is exactly 0 and the particle survives; the next frame takes it to -1/64 and it
    // goes.
    Frame(step);
    ASSERT_EQ(system.GetParticleCount(), 1u);
    EXPECT_EQ(system.GetParticleBuffer().lifetime[0], 0.0f);
    Frame(step);
    EXPECT_EQ(system.GetParticleCount(), 0u);

    ParticleSystem& shortLived = MakeSystem();
    shortLived.SetStartLifetime(0.05f);
    shortLived.Emit(1);
    // Death can fall in the frame of birth: born in the first of four steps, the particle goes
    // from 0.05 to about -0.025 in the other three.
    Frame(0.1f);
    EXPECT_EQ(shortLived.GetParticleCount(), 0u);
}

TEST_F(ParticleUpdateTest, AParticleMovedIntoAHoleFromFarBehindIsSteppedOnce)
{
    // Many particles alike: the first dies, and the last, far behind it in
    // the buffer, takes its place and must see the force and the move once.
    ParticleSystem& system = MakeSystem();
    ForceModule& force = system.GetForceModule();
    force.SetEnabled(true);
    force.y.SetScalar(-10.0f);
    std::vector<Vector3f> positions(1000, Vector3f(1.0f, 2.0f, 3.0f));
    GiveParticles(system, positions, Vector3f(0.0f, 1.0f, 0.0f), 1.0f);
    std::vector<ParticleSystemParticle> records(1000);
    ASSERT_EQ(system.GetParticles(records.data(), records.size()), 1000u);
    records[0].lifetime = 0.01f;
    system.SetParticles(records.data(), records.size());
    Frame(0.02f);

    const ParticleSystemParticles& ps = system.GetParticleBuffer();
    ASSERT_EQ(system.GetParticleCount(), 999u);
    // Index 1 kept its place and serves as the reference, while index 0 holds the particle moved
    // from the end. A force of -10 over 0.02 s takes about 0.2 off the velocity, so a missed or
    // repeated step would differ by far more than the tolerance.
    for (std::size_t i : {std::size_t{0}, std::size_t{500}, std::size_t{998}})
    {
        ExpectVectorNear(ps.velocity[i], ps.velocity[1]);
        ExpectVectorNear(ps.position[i], ps.position[1]);
    }
    EXPECT_LT(ps.velocity[1].y, 1.0f);
}

TEST_F(ParticleUpdateTest, TheCycleWrapsWhenLoopingAndEndsTheSystemOtherwise)
{
    ParticleSystem& looping = MakeSystem();
    looping.GetReadOnlyState().lengthInSec = 1.0f;
    looping.Play(false);
    looping.SetTime(0.95f);
    ParticleSystem& once = MakeSystem();
    once.GetReadOnlyState().lengthInSec = 1.0f;
    once.SetLoop(false);
    once.Play(false);
    once.SetTime(0.95f);
    GiveParticles(once, {Vector3f::zero}, Vector3f::zero, 0.15f);

    // 0.95 + 0.1 passes the length of 1 by 0.05. The looping system wraps to that remainder; the
    // other stops at exactly 1 and marks itself for a restart. Its particle still has about 0.05 s
    // left and runs out in the second frame.
    Frame(0.1f);
    EXPECT_NEAR(looping.GetTime(), 0.05f, 1e-5f);
    EXPECT_FALSE(looping.GetState().stopEmitting);
    EXPECT_EQ(once.GetTime(), 1.0f);
    EXPECT_TRUE(once.GetState().needRestart);
    EXPECT_TRUE(once.GetState().stopEmitting);
    EXPECT_TRUE(once.IsPlaying());

    // It plays until its last particle is gone, then leaves the update.
    Frame(0.1f);
    EXPECT_EQ(once.GetParticleCount(), 0u);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_FALSE(once.IsInUpdateList());
}

TEST_F(ParticleUpdateTest, TheStartDelayHoldsBackSimulationAndEmission)
{
    ParticleSystem& system = MakeSystem();
    system.SetStartDelay(2.0f);
    system.GetEmissionModule().SetEnabled(true);
    system.SetEmissionRate(10.0f);
    system.Play(false);
    // Four frames of 0.5 s use up the delay of 2 s exactly, so the time is still 0 after the
    // fourth. The fifth is the first to simulate, and 10 a second over 0.5 s gives 5 particles,
    // give or take one.
    for (int frame = 1; frame <= 4; ++frame)
    {
        Frame(0.5f);
        EXPECT_EQ(system.GetTime(), 0.0f) << "frame " << frame;
        EXPECT_EQ(system.GetParticleCount(), 0u) << "frame " << frame;
    }
    Frame(0.5f);
    EXPECT_NEAR(system.GetTime(), 0.5f, 1e-5f);
    EXPECT_NEAR(static_cast<float>(system.GetParticleCount()), 5.0f, 1.0f);
}

TEST_F(ParticleUpdateTest, NoParticleIsMadeBeyondTheMaximum)
{
    ParticleSystem& none = MakeSystem();
    none.GetInitialModule().SetMaxNumParticles(0);
    none.Emit(5);
    ParticleSystem& three = MakeSystem();
    three.GetInitialModule().SetMaxNumParticles(3);
    three.Emit(5);
    Frame(0.02f);
    EXPECT_EQ(none.GetParticleCount(), 0u);
    EXPECT_EQ(three.GetParticleCount(), 3u);

    // A lowered maximum cuts the buffer at the next emission.
    three.GetInitialModule().SetMaxNumParticles(1);
    three.Emit(1);
    Frame(0.02f);
    EXPECT_EQ(three.GetParticleCount(), 1u);
}

TEST_F(ParticleUpdateTest, BoundsHoldThePositionsWidenedByTheLargestSize)
{
    ParticleSystem& system = MakeSystem();
    system.Emit(1);
    ParticleSystem& empty = MakeSystem();
    empty.Play(false);
    Frame(0.02f);
    // Each side lies 0.71 beyond the particle centres. A system without particles gets a zero box
    // with no widening.
    ExpectVectorNear(system.GetBounds().m_Min, Vector3f(-0.71f, -0.71f, -0.71f));
    ExpectVectorNear(system.GetBounds().m_Max, Vector3f(0.71f, 0.71f, 0.71f));
    EXPECT_EQ(empty.GetBounds().m_Min, Vector3f::zero);
    EXPECT_EQ(empty.GetBounds().m_Max, Vector3f::zero);

    ParticleSystem& three = MakeSystem();
    GiveParticles(three, {Vector3f(1, 0, 0), Vector3f(-2, 3, 0), Vector3f(0, 0, 5)}, Vector3f::zero, 1.0f);
    Frame(0.02f);
    // Per axis the centres span -2 to 1, 0 to 3 and 0 to 5, each widened by 0.71 at both ends.
    ExpectVectorNear(three.GetBounds().m_Min, Vector3f(-2.71f, -0.71f, -0.71f));
    ExpectVectorNear(three.GetBounds().m_Max, Vector3f(1.71f, 3.71f, 5.71f));

    // The renderer gets the box in world space.
    TransformOf(system).SetPosition(Vector3f(5, 0, 0));
    Frame(0.02f);
    const ParticleSystemRenderer* renderer = system.GetGameObject()->QueryComponent<ParticleSystemRenderer>();
    ASSERT_NE(renderer, nullptr);
    ExpectVectorNear(renderer->GetWorldAABB().m_Center, Vector3f(5, 0, 0));
    ExpectVectorNear(renderer->GetWorldAABB().m_Extent, Vector3f(0.71f, 0.71f, 0.71f));
    EXPECT_TRUE(renderer->IsInUpdateList());
}

TEST_F(ParticleUpdateTest, AStoppedSystemWithoutParticlesLeavesTheUpdate)
{
    ParticleSystem& system = MakeSystem();
    system.Play(false);
    system.Stop();
    // Stop alone does not take the system off the list; the next update finds nothing left and
    // removes it.
    ASSERT_TRUE(system.IsInUpdateList());
    Frame(0.02f);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_FALSE(system.IsInUpdateList());
}

TEST_F(ParticleUpdateTest, SimulatePrewarmsALoopingSystemOverItsLifetimeAndLeavesItPaused)
{
    ParticleSystem& system = MakeSystem();
    system.GetReadOnlyState().prewarm = true;
    system.GetReadOnlyState().lengthInSec = 2.0f;
    system.SetStartLifetime(5.0f);
    system.GetEmissionModule().SetEnabled(true);
    system.SetEmissionRate(10.0f);
    // Simulating 0 s still runs the prewarm. Its window covers the lifetime of 5 s and not just
    // the cycle of 2 s, so 10 a second leaves 50 alive.
    system.Simulate(0.0f);
    EXPECT_NEAR(static_cast<float>(system.GetParticleCount()), 50.0f, 1.0f);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_FALSE(system.GetState().needRestart);

    // Play with prewarm starts from there.
    ParticleSystem& played = MakeSystem();
    played.GetReadOnlyState().prewarm = true;
    played.GetEmissionModule().SetEnabled(true);
    played.SetEmissionRate(10.0f);
    // No Frame is run here: Play itself does the prewarming, so particles are there at once.
    played.Play(true);
    EXPECT_TRUE(played.IsPlaying());
    EXPECT_TRUE(played.IsInUpdateList());
    EXPECT_GT(played.GetParticleCount(), 0u);
}

TEST_F(ParticleUpdateTest, PrewarmingCoversTheLifetimesDownASubEmitterChainThatLoopsBack)
{
    ParticleSystem& first = MakeSystem();
    ParticleSystem& second = MakeSystem();
    first.GetReadOnlyState().prewarm = true;
    first.SetStartLifetime(1.0f);
    first.GetEmissionModule().SetEnabled(true);
    first.SetEmissionRate(10.0f);
    first.GetSubModule().SetEnabled(true);
    // The references lead from first to second and back, and from second to itself. The walk that
    // adds up lifetimes has to stop at systems it has already met, or it would never end.
    first.GetSubModule().subEmitters[kSubEmitterDeath].SetInstanceID(second.GetInstanceID());
    second.GetSubModule().subEmitters[kSubEmitterBirth].SetInstanceID(first.GetInstanceID());
    second.GetSubModule().subEmitters[kSubEmitterCollision].SetInstanceID(second.GetInstanceID());
    second.SetStartLifetime(2.0f);
    second.GetEmissionModule().SetEnabled(true);
    // One burst particle and a rate of 0 make each death in the first system yield one particle in
    // the second, so 10 deaths a second over 2 s give 20.
    second.GetEmissionModule().GetData().burstCount = 1;
    second.GetEmissionModule().GetData().burstParticleCounts[0] = 1;
    second.SetEmissionRate(0.0f);

    first.Simulate(0.0f);
    // The window was 1 + 2 s: the deaths of its last two seconds still show.
    EXPECT_NEAR(static_cast<float>(second.GetParticleCount()), 20.0f, 2.0f);
    EXPECT_TRUE(second.IsPlaying());
}

namespace
{
// The bytes of every stream of a buffer.
std::vector<unsigned char> BufferBytes(ParticleSystem& system)
{
    std::vector<ParticleSystemParticle> records(system.GetParticleCount());
    system.GetParticles(records.data(), records.size());
    std::vector<unsigned char> bytes(records.size() * sizeof(ParticleSystemParticle));
    // The data() of an empty vector may be null, which memcpy must not be given even for zero
    // bytes.
    if (!records.empty())
        std::memcpy(bytes.data(), records.data(), bytes.size());
    return bytes;
}
} // namespace

TEST_F(ParticleUpdateTest, SystemsWithTheSameSeedStayIdenticalWithAnyNumberOfWorkers)
{
    std::vector<std::vector<unsigned char>> runs;
    // The same setup runs with 0 workers and with 3, and is compared both within a run and between
    // the runs.
    for (int workers : {0, 3})
    {
        JobScheduler jobs(workers);
        ParticleSystem* systems[2];
        for (ParticleSystem*& system : systems)
        {
            system = &MakeSystem();
            system->GetReadOnlyState().randomSeed = 9;
            // The seed has to be set before these calls, which seed the two modules from it.
            system->GetInitialModule().AwakeFromLoad(system->GetReadOnlyState());
            system->GetShapeModule().AwakeFromLoad(system->GetReadOnlyState());
            system->GetShapeModule().SetEnabled(true);
            system->GetShapeModule().SetType(kShapeSphere);
            system->GetEmissionModule().SetEnabled(true);
            system->SetEmissionRate(200.0f);
            system->SetStartSpeed(3.0f);
            system->GetInitialModule().GetStartSize().SetState(kMinMaxCurveTwoScalars);
            system->GetForceModule().SetEnabled(true);
            system->GetForceModule().randomizePerFrame = true;
            system->Play(false);
        }
        for (int frame = 0; frame < 20; ++frame)
            ParticleSystem::UpdateAll(1.0f / 30.0f, &jobs);
        // 20 frames of 1/30 s at 200 a second make about 133 particles. The limit of 100 keeps the
        // comparison from passing on nearly empty buffers.
        ASSERT_GT(systems[0]->GetParticleCount(), 100u);
        EXPECT_EQ(BufferBytes(*systems[0]), BufferBytes(*systems[1])) << workers << " workers";
        runs.push_back(BufferBytes(*systems[0]));
        // Called by hand so that the next run starts without these systems, and while the
        // scheduler still exists. The framework calls TearDown again at the end, so it has to bear
        // being called twice.
        TearDown();
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(ParticleUpdateTest, TheLifetimeSortOrdersTheBufferInTheJob)
{
    ParticleSystem& system = MakeSystem();
    GiveParticles(system, {Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0)}, Vector3f::zero, 1.0f);
    ParticleSystemParticles& buffer = system.GetParticleBuffer();
    buffer.lifetime[0] = 0.5f;
    buffer.lifetime[1] = 0.9f;
    buffer.lifetime[2] = 0.1f;
    // The x position marks each particle. After the frame the lifetimes are about 0.88, 0.48 and
    // 0.08 in descending order, which puts x = 2 first, then 1, then 3.
    system.GetGameObject()->QueryComponent<ParticleSystemRenderer>()->SetSortMode(
        kParticleSortRemainingLifetimeDescending);
    Frame(0.02f);
    EXPECT_EQ(buffer.position[0].x, 2.0f);
    EXPECT_EQ(buffer.position[1].x, 1.0f);
    EXPECT_EQ(buffer.position[2].x, 3.0f);

    ParticleSystemRenderer::SortParticles(Matrix4x4f::identity, buffer, kParticleSortRemainingLifetimeAscending);
    EXPECT_EQ(buffer.position[0].x, 3.0f);
    EXPECT_EQ(buffer.position[2].x, 2.0f);
    // Distance: the deepest (most negative view z) first.
    buffer.position[0] = Vector3f(0, 0, -5);
    buffer.position[1] = Vector3f(0, 0, -10);
    buffer.position[2] = Vector3f(0, 0, -1);
    ParticleSystemRenderer::SortParticles(Matrix4x4f::identity, buffer, kParticleSortDistance);
    EXPECT_EQ(buffer.position[0].z, -10.0f);
    EXPECT_EQ(buffer.position[1].z, -5.0f);
    EXPECT_EQ(buffer.position[2].z, -1.0f);
}

TEST_F(ParticleUpdateTest, TheMeshModeGivesRenderChildrenTheAxisStreamBeforeAnyJob)
{
    ParticleSystem& parent = MakeSystem();
    ParticleSystem& child = MakeSystem();
    // Without a renderer of its own, the child can get the axis stream only through the parent's
    // mesh mode.
    DestroyObjectImmediately(child.GetGameObject()->QueryComponent<ParticleSystemRenderer>());
    parent.GetSubModule().subEmitters[kSubEmitterDeath].SetInstanceID(child.GetInstanceID());
    // A chain back to the parent must not loop.
    child.GetSubModule().subEmitters[kSubEmitterDeath].SetInstanceID(parent.GetInstanceID());
    parent.GetGameObject()->QueryComponent<ParticleSystemRenderer>()->SetRenderMode(kParticleRenderMesh);
    parent.Play(false);
    Frame(0.02f);
    EXPECT_TRUE(parent.GetParticleBuffer().usesAxisOfRotation);
    EXPECT_TRUE(child.GetParticleBuffer().usesAxisOfRotation);
}

TEST_F(ParticleUpdateTest, AnInactiveSystemIsSkippedAndKeepsItsState)
{
    ParticleSystem& system = MakeSystem();
    GiveParticles(system, {Vector3f(1, 2, 3)}, Vector3f(1, 0, 0), 1.0f);
    system.GetGameObject()->SetActiveRecursively(false);
    ParticleSystem* list = &system;
    // UpdateList is called directly because deactivating takes the system off the update list,
    // where Frame would not reach it.
    ParticleSystem::UpdateList(&list, 1, 0.02f, false, &m_Jobs);
    EXPECT_EQ(system.GetTime(), 0.0f);
    EXPECT_EQ(system.GetParticleBuffer().position[0], Vector3f(1, 2, 3));
    EXPECT_TRUE(system.IsPlaying());
}

TEST(SubModuleTest, ASystemInSeveralSlotsIsKeptInTheLastOnly)
{
    // These made-up addresses serve for comparison only, so the function has to work on pointer
    // values without following them. The later slot wins: slot 0 is cleared and slot 2 keeps its
    // entry.
    ParticleSystem* a = reinterpret_cast<ParticleSystem*>(0x10);
    ParticleSystem* b = reinterpret_cast<ParticleSystem*>(0x20);
    ParticleSystem* systems[kSubEmitterSlotCount] = {a, b, a};
    SubModule::RemoveDuplicateSubEmitters(systems);
    EXPECT_EQ(systems[0], nullptr);
    EXPECT_EQ(systems[1], b);
    EXPECT_EQ(systems[2], a);
}

TEST_F(ParticleUpdateTest, ThePlayerLoopsParticleHookStepsSystemsByTheFrameTime)
{
    ManualClock clock;
    TimeManager* time = NewTestObject<TimeManager>();
    time->SetClock(&clock);
    time->ResetTime();
    Object* previous = GetGlobalManager(kTimeManagerSlot);
    // The hook takes its frame time from the manager in this slot, so the test's own has to be
    // installed first.
    SetGlobalManager(kTimeManagerSlot, time);
    // The second update advances one nominal frame.
    time->Update();
    time->Update();

    ParticleSystem& system = MakeSystem();
    system.Play(false);
    InstalledHooks<ParticleHooks>::Get().UpdateParticleSystems();
    // Without this check, a delta of 0 would let the next comparison pass with nothing stepped.
    EXPECT_GT(time->GetDeltaTime(), 0.0f);
    EXPECT_NEAR(system.GetTime(), time->GetDeltaTime(), 1e-5f);

    // The previous manager goes back before the test's is destroyed, so the slot never points to a
    // dead object.
    SetGlobalManager(kTimeManagerSlot, previous);
    DestroyObjectLocked(time);
}
