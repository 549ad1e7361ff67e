/*
 * Tests a ParticleSystem's own state without stepping a frame: how it is written and read back,
 * how Play, Pause, Stop, Clear and Emit change its flags and its place in the update list, how its
 * modules are seeded, and what the script setters store. The fixture makes bare systems with
 * MakeSystem and whole game objects with MakeObject, and records their instance IDs so that
 * TearDown can destroy them. A test therefore sees the direct effect of the calls it makes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// Systems and game objects made for one test, all gone after it.
class ParticleSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { m_WasPlaying = GetPlayingFlag(); }

    void TearDown() override
    {
        SetPlayingFlag(m_WasPlaying);
        // IDs are kept instead of pointers, so an object the test has already destroyed looks up
        // as null and is skipped.
        for (int instanceID : m_GameObjects)
            if (Object* object = LookUpLoadedObject(instanceID))
                DestroyObjectImmediately(object);
        for (int instanceID : m_Systems)
            if (Object* object = LookUpLoadedObject(instanceID))
                DestroySingleObject(object);
    }

    ParticleSystem& MakeSystem()
    {
        ParticleSystem* system = NewTestObject<ParticleSystem>();
        m_Systems.push_back(system->GetInstanceID());
        return *system;
    }

    GameObject& MakeObject(std::initializer_list<const char*> componentNames)
    {
        GameObject& gameObject = CreateGameObjectWithHideFlags("particles", true, 0, componentNames);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        return gameObject;
    }

    ParticleSystem& MakeActiveSystem() { return *MakeObject({"Transform", "ParticleSystem"}).QueryComponent<ParticleSystem>(); }

    // Each record's size is its index, so a test can tell which record ended up where: lifetimes
    // {1, -1, 2} come with sizes 0, 1 and 2.
    static void GiveParticles(ParticleSystem& system, const std::vector<float>& lifetimes)
    {
        std::vector<ParticleSystemParticle> records(lifetimes.size(), ParticleSystemParticle{});
        for (std::size_t i = 0; i < lifetimes.size(); ++i)
        {
            records[i].lifetime = lifetimes[i];
            records[i].size = static_cast<float>(i);
        }
        system.SetParticles(records.data(), records.size());
    }

private:
    bool m_WasPlaying = true;
    std::vector<int> m_GameObjects;
    std::vector<int> m_Systems;
};

// Changes values across the modules so that a field lost in a round trip shows up. The initial
// module's enabled flag is left out because writing sets it to true anyway.
void SetNonDefaults(ParticleSystem& system)
{
    ParticleSystemReadOnlyState& ro = system.GetReadOnlyState();
    ro.lengthInSec = 3.0f;
    ro.startDelay = 0.5f;
    ro.speed = 2.0f;
    ro.randomSeed = 99;
    ro.looping = false;
    ro.prewarm = true;
    ro.playOnAwake = false;
    ro.moveWithTransform = false;
    system.GetInitialModule().GetStartColor().maxColor = ColorRGBA32(1, 2, 3, 4);
    system.GetInitialModule().GetStartSize().SetState(kMinMaxCurveTwoCurves);
    system.GetInitialModule().SetMaxNumParticles(77);
    system.GetShapeModule().SetType(kShapeBox);
    system.GetShapeModule().SetMesh(1234);
    system.GetEmissionModule().GetData().burstCount = 2;
    system.GetSizeModule().curve.SetScalar(0.5f);
    system.GetRotationModule().curve.SetState(kMinMaxCurveCurve);
    system.GetColorModule().gradient.minMaxState = kMinMaxGradientTwoColors;
    system.GetUVModule().tilesX = 4;
    system.GetVelocityModule().inWorldSpace = true;
    system.GetForceModule().randomizePerFrame = true;
    system.GetClampVelocityModule().dampen = 0.25f;
    system.GetSizeBySpeedModule().range = Vector2f(1, 2);
    system.GetRotationBySpeedModule().range = Vector2f(1, 3);
    system.GetColorBySpeedModule().range = Vector2f(2, 4);
    system.GetCollisionModule().bounce = 0.5f;
    system.GetSubModule().subEmitters[kSubEmitterDeath].SetInstanceID(system.GetInstanceID());
    // Flipping a flag makes it differ from its default whatever that is; setting true would prove
    // nothing for a module that starts enabled.
    for (ParticleSystemModule* module :
         std::initializer_list<ParticleSystemModule*>{
             &system.GetShapeModule(), &system.GetSizeModule(), &system.GetRotationModule(), &system.GetColorModule(),
             &system.GetUVModule(), &system.GetVelocityModule(), &system.GetForceModule(),
             &system.GetClampVelocityModule(), &system.GetSizeBySpeedModule(), &system.GetRotationBySpeedModule(),
             &system.GetColorBySpeedModule(), &system.GetCollisionModule(), &system.GetSubModule()})
        module->SetEnabled(!module->GetEnabled());
    system.GetEmissionModule().SetEnabled(true);
}
} // namespace

TEST_F(ParticleSystemTest, AFullSystemRoundTripsByteForByte)
{
    ParticleSystem& system = MakeSystem();
    SetNonDefaults(system);
    const std::vector<std::uint8_t> written = WriteObjectBytes(system);

    ParticleSystem& copy = MakeSystem();
    // The read has to consume exactly the bytes written. Equal bytes alone would miss a field that
    // is never written, as both systems would then write the same, so some fields are also checked
    // directly.
    EXPECT_EQ(ReadObjectBytes(copy, written), written.size());
    EXPECT_EQ(WriteObjectBytes(copy), written);
    EXPECT_EQ(copy.GetReadOnlyState().randomSeed, 99u);
    EXPECT_FALSE(copy.GetReadOnlyState().moveWithTransform);
    EXPECT_EQ(copy.GetUVModule().tilesX, 4);
    EXPECT_TRUE(copy.GetSubModule().GetEnabled());
    EXPECT_EQ(copy.GetShapeModule().GetMesh(), 1234);
    EXPECT_EQ(copy.GetInitialModule().GetStartColor().maxColor, ColorRGBA32(1, 2, 3, 4));
}

TEST_F(ParticleSystemTest, TheInitialModuleIsAlwaysWrittenEnabled)
{
    ParticleSystem& system = MakeSystem();
    system.GetInitialModule().SetEnabled(false);
    // The returned bytes are not needed: writing itself changes the source object, and the flag is
    // checked there.
    WriteObjectBytes(system);
    EXPECT_TRUE(system.GetInitialModule().GetEnabled());
}

TEST_F(ParticleSystemTest, OutOfRangeStoredValuesAreRaisedAtLoad)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemReadOnlyState& ro = system.GetReadOnlyState();
    ro.lengthInSec = 0.0f;
    ro.startDelay = -1.0f;
    ro.speed = -1.0f;
    system.GetInitialModule().GetStartLifetime().SetScalar(0.0f);
    system.GetShapeModule().SetType(9);
    system.GetShapeModule().SetPlacementMode(5);
    system.GetUVModule().cycles = 2.7f;
    system.GetColorBySpeedModule().range = Vector2f(5, 5);
    const std::vector<std::uint8_t> written = WriteObjectBytes(system);

    ParticleSystem& copy = MakeSystem();
    ReadObjectBytes(copy, written);
    // After the round trip a length of 0 has become 0.1, a negative delay or speed 0, and a
    // lifetime of 0 has become 0.05. Shape type 9 and placement mode 5 come back as the mesh and
    // triangle values, 2.7 cycles drop to 2, and the range 5 to 5 starts at 4.999, which keeps its
    // width above zero.
    EXPECT_FLOAT_EQ(copy.GetReadOnlyState().lengthInSec, 0.1f);
    EXPECT_EQ(copy.GetReadOnlyState().startDelay, 0.0f);
    EXPECT_EQ(copy.GetReadOnlyState().speed, 0.0f);
    EXPECT_FLOAT_EQ(copy.GetStartLifetime(), 0.05f);
    EXPECT_EQ(copy.GetShapeModule().GetType(), kShapeMesh);
    EXPECT_EQ(copy.GetShapeModule().GetPlacementMode(), kPlacementTriangle);
    EXPECT_EQ(copy.GetUVModule().cycles, 2.0f);
    EXPECT_FLOAT_EQ(copy.GetColorBySpeedModule().range.x, 4.999f);
}

TEST_F(ParticleSystemTest, PlayRestartsUntilPausedAndStopKeepsParticles)
{
    ParticleSystem& system = MakeSystem();
    system.Play(true);
    system.SetTime(2.0f);
    // A second Play on a running system rewinds it from 2 to 0.
    system.Play(true);
    EXPECT_EQ(system.GetTime(), 0.0f);
    EXPECT_TRUE(system.GetState().needRestart);
    EXPECT_TRUE(system.IsInUpdateList());

    system.SetTime(2.0f);
    // A Pause in between prevents the rewind, so the next Play resumes at 2.
    system.Pause();
    EXPECT_FALSE(system.IsPlaying());
    system.Play(true);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_EQ(system.GetTime(), 2.0f);

    GiveParticles(system, {1.0f});
    system.Stop();
    EXPECT_TRUE(system.GetState().stopEmitting);
    EXPECT_EQ(system.GetParticleCount(), 1u);
    EXPECT_TRUE(system.IsAlive());
    // The same holds after Stop: once paused, the system goes on from 2 when played.
    system.Pause();
    system.Play(true);
    EXPECT_EQ(system.GetTime(), 2.0f);
}

TEST_F(ParticleSystemTest, IsAliveOnlyWhileItCouldStillShowParticles)
{
    ParticleSystem& system = MakeSystem();
    EXPECT_FALSE(system.IsAlive());
    GiveParticles(system, {1.0f});
    EXPECT_TRUE(system.IsAlive());
}

TEST_F(ParticleSystemTest, EmitStartsAStoppedSystemWithoutItsOwnEmission)
{
    ParticleSystem& system = MakeSystem();
    // Emit queues the 10 in pendingEmitCount for a later update. With stopEmitting set, playing
    // does not turn on the system's own emission.
    system.Emit(10);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_TRUE(system.GetState().stopEmitting);
    EXPECT_EQ(system.GetState().pendingEmitCount, 10);
    EXPECT_TRUE(system.IsInUpdateList());
}

TEST_F(ParticleSystemTest, ParticlesGoInAndOutThroughRecords)
{
    ParticleSystem& system = MakeSystem();
    GiveParticles(system, {1.0f, -1.0f, 2.0f});
    ASSERT_EQ(system.GetParticleCount(), 2u);
    // The dead middle particle's place went to the last one.
    EXPECT_EQ(system.GetParticleBuffer().size[1], 2.0f);

    GiveParticles(system, {1, 2, 3, 4, 5});
    // The buffer holds five particles but the array has room for two: the count passed in limits
    // the copy.
    ParticleSystemParticle out[2] = {};
    EXPECT_EQ(system.GetParticles(out, 2), 2u);
    EXPECT_EQ(out[1].lifetime, 2.0f);
}

TEST_F(ParticleSystemTest, ClearOfARunningSystemKeepsItPlayingOutOfTheList)
{
    ParticleSystem& system = MakeSystem();
    system.Play(true);
    GiveParticles(system, {1.0f, 1.0f});
    // Clear takes a running system out of the update list yet leaves it playing, so the two states
    // must not be taken as one.
    system.Clear();
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_FALSE(system.IsInUpdateList());

    // With emission stopped as well, Clear leaves nothing more to show and the system ends.
    system.Play(true);
    system.Stop();
    system.Clear();
    EXPECT_FALSE(system.IsPlaying());
}

TEST_F(ParticleSystemTest, SystemsWithoutASeedTakeConsecutiveSeedsPerModuleKind)
{
    ParticleSystem& first = MakeSystem();
    ParticleSystem& second = MakeSystem();
    first.FinishLoad(kDefaultAwakeFromLoad);
    second.FinishLoad(kDefaultAwakeFromLoad);
    // Had the modules shared one counter, the first system's shape module would have drawn a seed
    // in between, and the second initial module would be more than 1 ahead. Comparing with the
    // first system keeps the test independent of seeds taken earlier.
    const std::uint32_t initialSeed = first.GetInitialModule().GetRandom().GetState()[0];
    const std::uint32_t shapeSeed = first.GetShapeModule().GetRandom().GetState()[0];
    EXPECT_EQ(second.GetInitialModule().GetRandom().GetState()[0], initialSeed + 1);
    EXPECT_EQ(second.GetShapeModule().GetRandom().GetState()[0], shapeSeed + 1);
}

TEST_F(ParticleSystemTest, AStoredSeedRepeatsTheFirstParticleAfterEveryLoad)
{
    ParticleSystem& system = MakeSystem();
    system.GetReadOnlyState().randomSeed = 7;
    // Size and colour get two-value modes so that the particle depends on random draws; constants
    // would repeat without any seeding.
    system.GetInitialModule().GetStartSize().SetState(kMinMaxCurveTwoScalars);
    system.GetInitialModule().GetStartColor().minMaxState = kMinMaxGradientTwoColors;
    system.GetInitialModule().GetStartColor().minColor = ColorRGBA32(0, 0, 0, 0);
    const auto firstParticle = [&system]
    {
        // Loading again puts the generators back to the stored seed; without it the second
        // particle would use later draws.
        system.FinishLoad(kDefaultAwakeFromLoad);
        ParticleSystemParticles& particles = system.GetParticleBuffer();
        particles.ResizeParticles(1);
        system.GetInitialModule().Start(particles, system.GetReadOnlyState(), Matrix4x4f::identity, 0, 0.0f);
        return std::vector<float>{particles.randomValue[0], particles.size[0], particles.lifetime[0],
                                  static_cast<float>(particles.color[0].r)};
    };
    const std::vector<float> once = firstParticle();
    EXPECT_EQ(firstParticle(), once);
}

TEST_F(ParticleSystemTest, AwakeOnAnActiveObjectJoinsTheListAndPlaysWhenTheWorldPlays)
{
    // The flag has to be set before the object is made, since the system reads it as it awakes.
    SetPlayingFlag(true);
    ParticleSystem& system = MakeActiveSystem();
    EXPECT_TRUE(system.IsInUpdateList());
    EXPECT_TRUE(system.IsPlaying());
    system.Deactivate(0);
    EXPECT_FALSE(system.IsInUpdateList());
    EXPECT_TRUE(system.IsPlaying());
}

TEST_F(ParticleSystemTest, ANewSystemBringsItsRenderer)
{
    GameObject& gameObject = MakeObject({"Transform", "ParticleSystem"});
    EXPECT_NE(gameObject.QueryComponent(ParticleSystem::kRendererClassID), nullptr);
}

TEST_F(ParticleSystemTest, ScriptSettersClampTheColourAndRebuildCurves)
{
    ParticleSystem& system = MakeSystem();
    system.SetStartColor(ColorRGBAf(2.0f, -1.0f, 0.5f, 0.2f));
    // Channels are clamped to 0..1 and scaled to bytes: 2 gives 255, -1 gives 0, 0.5 gives 127.5
    // rounded to 128, and 0.2 gives 51. The getter works from the byte, so 0.5 returns as 128/255.
    EXPECT_EQ(system.GetInitialModule().GetStartColor().maxColor, ColorRGBA32(255, 0, 128, 51));
    EXPECT_FLOAT_EQ(system.GetStartColor().b, 128.0f / 255.0f);

    // Starting in curve mode shows that the setter also renews what Evaluate reads, and not just a
    // stored scalar.
    system.GetInitialModule().GetStartSpeed().SetState(kMinMaxCurveCurve);
    system.SetStartSpeed(4.0f);
    EXPECT_FLOAT_EQ(system.GetInitialModule().GetStartSpeed().Evaluate(0.5f, 0.5f), 4.0f);
    system.SetEmissionRate(3.0f);
    EXPECT_EQ(system.GetEmissionRate(), 3.0f);
}
