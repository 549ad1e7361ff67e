/*
 * Covers what emitters do whatever their shape: spreading emission over frames, one-shot bursts,
 * membership of the emitter list, reseeding at a level load, and reading and writing particles
 * from scripts. An ellipsoid emitter stands in for the common behaviour. Most tests drive it with
 * an explicit time step or fill it through WriteParticles, then look at the count and the stored
 * particles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstddef>
#include <vector>

#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Filters/Particles/LegacyParticleHooks.h"
#include "Runtime/Input/TimeManager.h"
#include "tests/Runtime/Filters/Particles/LegacyParticleTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
using ParticleEmitterTest = LegacyParticleTest;

ScriptParticle Record(float x, float energy)
{
    ScriptParticle record {};
    record.position = Vector3f(x, 0.0f, 0.0f);
    record.energy = energy;
    record.size = 1.0f;
    return record;
}

TEST_F(ParticleEmitterTest, AnEmitterOfFiftyPerSecondEmitsEverySecondFrameOfAHundredth)
{
    EllipsoidParticleEmitter& emitter = Make<EllipsoidParticleEmitter>({"Transform", "EllipsoidParticleEmitter"});
    std::vector<std::size_t> counts;
    for (int frame = 0; frame < 6; ++frame)
    {
        // Fifty per second over 0.01 seconds is half a particle a frame. The fraction must carry
        // over: 0.5 emits nothing, 1.0 emits one and leaves 0. Without the carry no frame would
        // emit.
        const std::size_t before = emitter.GetParticleCount();
        emitter.UpdateEmitter(0.01f);
        counts.push_back(emitter.GetParticleCount() - before);
    }
    EXPECT_EQ(counts, (std::vector<std::size_t> {0, 1, 0, 1, 0, 1}));
}

TEST_F(ParticleEmitterTest, AOneShotEmitterBurstsOnlyWhenEmpty)
{
    EllipsoidParticleEmitter& emitter = Make<EllipsoidParticleEmitter>({"Transform", "EllipsoidParticleEmitter"});
    emitter.oneShot = true;
    // For a one-shot emitter these limits are the size of the burst and not a rate; ten per second
    // would give a tenth of a particle in this step.
    emitter.minEmission = emitter.maxEmission = 10.0f;
    emitter.UpdateEmitter(0.01f);
    EXPECT_EQ(emitter.GetParticleCount(), 10u);
    emitter.UpdateEmitter(0.01f);
    EXPECT_EQ(emitter.GetParticleCount(), 10u);
    emitter.ClearParticles();
    emitter.UpdateEmitter(0.01f);
    EXPECT_EQ(emitter.GetParticleCount(), 10u);
}

TEST_F(ParticleEmitterTest, OnlyEmittersOfActiveObjectsAreListedAndUpdated)
{
    GameObject& gameObject = MakeObject({"Transform", "EllipsoidParticleEmitter"});
    EllipsoidParticleEmitter& emitter = *gameObject.QueryComponent<EllipsoidParticleEmitter>();
    EXPECT_TRUE(emitter.IsInEmitterList());
    gameObject.Deactivate(0);
    EXPECT_FALSE(emitter.IsInEmitterList());
    // Even a direct call with a full second must add nothing while the object is inactive.
    emitter.UpdateEmitter(1.0f);
    EXPECT_EQ(emitter.GetParticleCount(), 0u);
    gameObject.Activate();
    EXPECT_TRUE(emitter.IsInEmitterList());
}

TEST_F(ParticleEmitterTest, ALevelLoadReseedsEachLegacyGeneratorWithItsOwnSeed)
{
    // The position in this array must match the index that ReseedLevelRandomGenerator takes for
    // the same generator.
    XorShiftRandom* const generators[] = {&Cloth::GetSharedRandom(), &ParticleAnimator::GetRandom(),
                                          &EllipsoidParticleEmitter::GetRandom(), &MeshParticleEmitter::GetRandom(),
                                          &ParticleEmitter::GetRandom()};
    // Advancing each generator first keeps a leftover state from passing for a fresh seed. The
    // seeds 1 to 5 differ, so two swapped generators would show up.
    for (XorShiftRandom* generator : generators)
        generator->NextUInt32();
    for (int index = 0; index < 5; ++index)
        ReseedLevelRandomGenerator(index, static_cast<unsigned>(index + 1));
    for (int index = 0; index < 5; ++index)
    {
        const XorShiftRandom fresh(static_cast<std::uint32_t>(index + 1));
        EXPECT_TRUE(std::equal(fresh.GetState(), fresh.GetState() + 4, generators[index]->GetState())) << index;
    }
}

TEST_F(ParticleEmitterTest, WritingTooManyKeepsTheCapWithoutTheDeadInOrder)
{
    EllipsoidParticleEmitter& emitter = Make<EllipsoidParticleEmitter>({"Transform", "EllipsoidParticleEmitter"});
    std::vector<ScriptParticle> records;
    // Even records live and odd ones are dead. The cap is applied before the dead are dropped: the
    // first 16250 records hold 8125 living ones, the last at x = 16248. Filtering first would keep
    // 10000. Survivors stay in order, so record 2 lands in slot 1.
    for (int i = 0; i < 20000; ++i)
        records.push_back(Record(static_cast<float>(i), i % 2 == 0 ? 1.0f : 0.0f));
    LogCapture log;
    emitter.WriteParticles(records.data(), records.size());
    EXPECT_TRUE(log.Contains("You are assigning more than 16250 particles"));
    ASSERT_EQ(emitter.GetParticleCount(), 16250u / 2);
    EXPECT_EQ(emitter.GetParticles()[1].position.x, 2.0f);
    EXPECT_EQ(emitter.GetParticles().back().position.x, 16248.0f);
}

TEST_F(ParticleEmitterTest, ReadingConvertsAnglesAndColoursAndRefusesBadRanges)
{
    EllipsoidParticleEmitter& emitter = Make<EllipsoidParticleEmitter>({"Transform", "EllipsoidParticleEmitter"});
    std::vector<ScriptParticle> records(10, Record(0.0f, 1.0f));
    records[3].rotation = 90.0f;
    records[3].color = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);
    emitter.WriteParticles(records.data(), records.size());
    EXPECT_NEAR(emitter.GetParticles()[3].rotation, 1.5707964f, 1e-6f);

    ScriptParticle out {};
    ASSERT_TRUE(emitter.ReadParticles(&out, 3, 1));
    EXPECT_NEAR(out.rotation, 90.0f, 1e-4f);
    // Colours are stored in 8 bits a channel: 0.5 * 255 = 127.5 is rounded to 128 and reads back
    // as 128 / 255, not as 0.5.
    EXPECT_EQ(out.color, ColorRGBAf(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));

    struct Range
    {
        int first;
        int count;
    };
    // Ten particles exist. The ranges run past the end, start below 0, have a negative count, or
    // have a sum that does not fit in an int, so a plain check of first + count could let the last
    // two through. The sink has room for one record.
    for (const Range range : {Range {5, 10}, Range {-1, 1}, Range {0, -1}, Range {INT_MAX, INT_MAX}, Range {5, INT_MAX}})
    {
        std::vector<ScriptParticle> sink(1);
        LogCapture log;
        EXPECT_FALSE(emitter.ReadParticles(sink.data(), range.first, range.count)) << range.first << " " << range.count;
        EXPECT_TRUE(log.Contains("Reading out of bounds particles"));
    }
}

TEST_F(ParticleEmitterTest, ScriptEmissionIsIgnoredAtTheCap)
{
    EllipsoidParticleEmitter& emitter = Make<EllipsoidParticleEmitter>({"Transform", "EllipsoidParticleEmitter"});
    std::vector<ScriptParticle> records(kMaxParticleCount, Record(0.0f, 1.0f));
    emitter.WriteParticles(records.data(), records.size());
    EmitParticleArguments arguments {};
    // With energy the particle counts as living, so the cap is what keeps it out.
    arguments.energy = 1.0f;
    emitter.EmitParticle(arguments);
    EXPECT_EQ(emitter.GetParticleCount(), kMaxParticleCount);
    emitter.Emit(5);
    EXPECT_EQ(emitter.GetParticleCount(), kMaxParticleCount);
}

TEST_F(ParticleEmitterTest, ADeltaTimeOfZeroUpdatesNothing)
{
    EllipsoidParticleEmitter& emitter = Make<EllipsoidParticleEmitter>({"Transform", "EllipsoidParticleEmitter", "ParticleAnimator"});
    std::vector<ScriptParticle> records(3, Record(0.0f, 1.0f));
    emitter.WriteParticles(records.data(), records.size());
    const TimeManager* time = GetTimeManager();
    // UpdateParticleEmitters takes no time step of its own, so this precondition makes sure the
    // step is 0. With a real step the animator would lower the energies checked below.
    ASSERT_TRUE(time == nullptr || time->GetDeltaTime() == 0.0f);
    ParticleEmitter::UpdateParticleEmitters();
    EXPECT_EQ(emitter.GetParticleCount(), 3u);
    EXPECT_EQ(emitter.GetParticles()[0].energy, 1.0f);
}
} // namespace
