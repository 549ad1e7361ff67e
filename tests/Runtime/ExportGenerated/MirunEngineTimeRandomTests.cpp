/*
 * Checks what C# scripts read of game time and random numbers against the native side. The time
 * tests put their own TimeManager, driven by a hand-moved clock, in the global slot, run a managed
 * case and compare its answers with the manager's getters. The random tests need no clock: one
 * calls the generator directly with a known seed, the other leaves the checking to managed cases.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/XorShiftRandom.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Input/ManualClock.h"
#include "tests/Runtime/Threads/LogCapture.h"

// A time manager of the test's own on a hand-moved clock, in the global slot
// while the test runs.
class TimeBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        m_Previous = GetGlobalManager(kTimeManagerSlot);
        m_Time = NewTestObject<TimeManager>();
        m_Time->SetClock(&m_Clock);
        SetGlobalManager(kTimeManagerSlot, m_Time);
    }
    void TearDown() override
    {
        // The slot gets its former manager back before m_Time is destroyed, so it never points at
        // a dead object. m_Clock is a member and outlives both steps.
        SetGlobalManager(kTimeManagerSlot, m_Previous);
        DestroyObjectLocked(m_Time);
        BindingTest::TearDown();
    }
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("TimeRandomCases"), method, arguments);
    }
    // time, deltaTime, fixedTime, frameCount, timeSinceLevelLoad as scripts read them.
    static std::vector<float> ReadClock()
    {
        // The managed side fills this array in place, so its length of 5 has to match the number
        // of values the case writes.
        MonoArray* into = mono_array_new(mono_domain_get(), mono_get_single_class(), 5);
        EXPECT_EQ(Run("ReadClock", {into}), "");
        std::vector<float> values;
        for (int i = 0; i < 5; ++i)
            values.push_back(mono_array_get(into, float, i));
        return values;
    }

    ManualClock m_Clock;
    TimeManager* m_Time = nullptr;

private:
    Object* m_Previous = nullptr;
};

TEST_F(TimeBindingTest, SettingsAreClampedOrRefused)
{
    LogCapture log;
    EXPECT_EQ(Run("TimeSettings"), "");
    EXPECT_EQ(log.Count(), 2u) << "100 and -1";
    EXPECT_TRUE(log.Contains("Time.timeScale is out of range. Needs to be between 0.01 and 100."));
}

TEST_F(TimeBindingTest, ScriptsReadTheActiveRecord)
{
    // Frames of 0.05 seconds are longer than this 0.02 second step, so fixed time lags behind
    // after the loop and the StepFixedTime below has a step to take.
    m_Time->SetFixedDeltaTime(0.02f);
    for (int frame = 0; frame < 4; ++frame)
    {
        m_Clock.now += 0.05;
        m_Time->Update();
    }
    const std::vector<float> frame = ReadClock();
    EXPECT_EQ(frame, ReadClock()) << "nothing moves within a frame";
    EXPECT_EQ(frame[0], static_cast<float>(m_Time->GetCurTime()));
    EXPECT_EQ(frame[1], m_Time->GetDeltaTime());
    EXPECT_EQ(frame[3], static_cast<float>(m_Time->GetFrameCount()));
    EXPECT_EQ(frame[4], static_cast<float>(m_Time->GetTimeSinceLevelLoad()));

    ASSERT_TRUE(m_Time->StepFixedTime());
    // Inside a fixed step, scripts get the fixed record: time equals fixedTime, and deltaTime is
    // 0.02 rather than the frame's own delta.
    const std::vector<float> fixedStep = ReadClock();
    EXPECT_EQ(fixedStep[0], static_cast<float>(m_Time->GetFixedTime())) << "time during a fixed step";
    EXPECT_EQ(fixedStep[1], 0.02f);
    EXPECT_EQ(fixedStep[2], fixedStep[0]);
}

TEST(ScriptRandom, TheGeneratorAndTheUnitValueAtTheirEnds)
{
    XorShiftRandom random(42);
    for (std::uint32_t expected : {4076870683u, 2922739962u, 1700172395u})
        EXPECT_EQ(random.NextUInt32(), expected);
    // The largest 23-bit value, 8388607, is 2^23 - 1, and the factor is the float just above
    // 2^-23. Their exact product, 1 - 2^-46, is nearer to 1 than to the float below it, so it
    // rounds to 1.0.
    EXPECT_EQ(static_cast<float>(0x7FFFFFu) * std::bit_cast<float>(0x34000001u), 1.0f) << "1 is reachable";
}

TEST_F(BindingTest, RandomNumbersFollowTheirSeed)
{
    for (const char* method : {"KnownSequences", "RangesAndShapes"})
        EXPECT_EQ(RunManagedCase(ScriptClass("TimeRandomCases"), method), "") << method;
}
