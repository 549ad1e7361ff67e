#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "External/audiokit/System.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
bool IsBypassed(audiokit::DSP unit)
{
    bool bypassed = false;
    unit.getBypass(&bypassed);
    return bypassed;
}
} // namespace

// Scripted components with OnAudioFilterRead under a started audio manager
// whose kit renders offline.
class MonoBehaviourAudioFilterTest : public MonoBehaviourTest
{
protected:
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        audiokit::SetOfflineForTests(&m_Settings);
        m_PreviousAudio = GetGlobalManager(kAudioManagerSlot);
        m_Audio = NewTestObject<AudioManager>();
        SetGlobalManager(kAudioManagerSlot, m_Audio);
        m_Audio->FinishLoad(0);
    }
    // The behaviours go first: their filters release units of the kit.
    void TearDown() override
    {
        MonoBehaviourTest::TearDown();
        SetGlobalManager(kAudioManagerSlot, m_PreviousAudio);
        DestroyObjectLocked(m_Audio);
        audiokit::SetOfflineForTests(nullptr);
    }

    // One block through the behaviour's unit as the kit's mixer runs it;
    // the output starts as 9s, so an unwritten block shows.
    static std::vector<float> Filter(audiokit::DSP unit, std::vector<float> in, int channels)
    {
        void* filter = nullptr;
        unit.getUserData(&filter);
        std::vector<float> out(in.size(), 9.0f);
        AudioCustomFilter::ReadCallback(unit, filter, in.data(), out.data(),
                                        static_cast<unsigned>(in.size()) / channels, channels, channels);
        return out;
    }

    audiokit::OfflineSettings m_Settings;
    Object* m_PreviousAudio = nullptr;
    AudioManager* m_Audio = nullptr;
};

TEST_F(MonoBehaviourAudioFilterTest, TheScriptFiltersItsUnitsBlocksWhileEnabled)
{
    MonoBehaviour* behaviour = Add("AudioDoubler");
    ManagedRuntimeAccess& runtime = GetManagedRuntimeAccess();
    const audiokit::DSP unit = runtime.GetAudioCustomFilterDSP(*behaviour);
    ASSERT_TRUE(unit);
    EXPECT_FALSE(IsBypassed(unit));

    // The kit's mixer thread attaches to the script's domain for the call.
    std::vector<float> out;
    std::thread([&] { out = Filter(unit, {0.5f, -0.25f, 1.0f, 0.0f}, 2); }).join();
    EXPECT_EQ(out, (std::vector<float> {3.0f, 1.5f, 4.0f, 2.0f}));

    behaviour->SetEnabled(false);
    EXPECT_TRUE(IsBypassed(unit));
    EXPECT_EQ(Filter(unit, {1.0f}, 1), std::vector<float> {9.0f});
    behaviour->SetEnabled(true);
    EXPECT_FALSE(IsBypassed(unit));

    // Released at a kit shutdown, made again on the next request.
    runtime.ReleaseAudioCustomFilterDSP(*behaviour);
    EXPECT_FALSE(runtime.GetAudioCustomFilterDSP(*behaviour));
    const audiokit::DSP again = runtime.GetOrCreateAudioCustomFilterDSP(*behaviour);
    ASSERT_TRUE(again);
    EXPECT_EQ(Filter(again, {1.0f}, 1), std::vector<float> {3.0f});
}

TEST_F(MonoBehaviourAudioFilterTest, AThrowingScriptLeavesTheBlockAsTheKitGaveIt)
{
    MonoBehaviour* behaviour = Add("ThrowingAudioFilter");
    const audiokit::DSP unit = GetManagedRuntimeAccess().GetAudioCustomFilterDSP(*behaviour);
    ASSERT_TRUE(unit);
    LogCapture log;
    EXPECT_EQ(Filter(unit, {1.0f, 2.0f}, 2), (std::vector<float> {9.0f, 9.0f}));
    EXPECT_TRUE(log.Contains("MirunException: filter failed"));
}

TEST_F(MonoBehaviourAudioFilterTest, AThreadThatIsNotAttachedRunsNoScript)
{
    MonoBehaviour* behaviour = Add("AudioDoubler");
    std::vector<float> samples {1.0f};
    bool ran = true;
    std::thread([&] { ran = GetManagedRuntimeAccess().InvokeAudioFilterRead(*behaviour, samples.data(), 1, 1); })
        .join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(samples, std::vector<float> {1.0f});
}

TEST_F(MonoBehaviourAudioFilterTest, OnlyAScriptWithTheMethodOnAnActiveObjectGetsAFilter)
{
    ManagedRuntimeAccess& runtime = GetManagedRuntimeAccess();
    EXPECT_FALSE(runtime.GetOrCreateAudioCustomFilterDSP(*Add("LifeRecorder")));
    MonoBehaviour* inactive = Add(MakeGameObject(false), Script("AudioDoubler"));
    EXPECT_FALSE(runtime.GetOrCreateAudioCustomFilterDSP(*inactive));
}

using MonoClipCallbackTest = MonoBehaviourTest;

TEST_F(MonoClipCallbackTest, TheCallbacksRunOnTheObjectsManagedTwin)
{
    MonoBehaviour* source = Add("PCMSource");
    ManagedRuntimeAccess& runtime = GetManagedRuntimeAccess();
    ScriptingMethod* read = runtime.FindManagedMethod(*source, "InvokePCMReaderCallback_Internal", 1);
    ScriptingMethod* setPosition = runtime.FindManagedMethod(*source, "InvokePCMSetPositionCallback_Internal", 1);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(setPosition, nullptr);
    EXPECT_EQ(runtime.FindManagedMethod(*source, "InvokePCMReaderCallback_Internal", 2), nullptr);

    EXPECT_TRUE(runtime.InvokeWithInt(*source, setPosition, 10));
    std::vector<float> samples(3, 0.0f);
    EXPECT_TRUE(runtime.InvokeWithFloatArray(*source, read, samples.data(), samples.size()));
    EXPECT_EQ(samples, (std::vector<float> {10.0f, 11.0f, 12.0f}));
    EXPECT_FALSE(runtime.InvokeWithInt(*source, nullptr, 1));
}
