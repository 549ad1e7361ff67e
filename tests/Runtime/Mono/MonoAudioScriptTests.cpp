/*
 * Checks how audio blocks and clip reads reach managed scripts as float arrays. The filter tests
 * start an AudioManager on an offline kit, take the DSP unit of a scripted behaviour and mostly
 * call AudioCustomFilter::ReadCallback directly, at times from a second thread. The clip tests
 * call the reader and position methods of a managed object through ManagedRuntimeAccess.
 * AudioScriptBuffers supplies the arrays, which are reused from call to call and take the length
 * asked for.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "External/audiokit/System.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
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
        // The settings go in before the manager is made and loaded, so they are in place when the
        // kit starts. The kit is given the address of a fixture member, which is why TearDown
        // withdraws it.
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
        return Filter(unit, filter, std::move(in), channels);
    }
    // Takes the filter pointer directly, so a test can read the unit's user data once and go on
    // calling the same filter, even after a kit restart.
    static std::vector<float> Filter(audiokit::DSP unit, void* filter, std::vector<float> in, int channels)
    {
        std::vector<float> out(in.size(), 9.0f);
        // The length is in frames, not samples: four samples in two channels make 4 / 2 = 2
        // frames.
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
    // Each result is twice the sample plus the channel count: -0.25 * 2 + 2 = 1.5. The mono block
    // further down gives 1 * 2 + 1 = 3.
    EXPECT_EQ(out, (std::vector<float> {3.0f, 1.5f, 4.0f, 2.0f}));

    behaviour->SetEnabled(false);
    EXPECT_TRUE(IsBypassed(unit));
    // The callback is called here in spite of the bypass, and for a disabled behaviour it writes
    // nothing: the 9 the output started with is still there.
    EXPECT_EQ(Filter(unit, {1.0f}, 1), std::vector<float> {9.0f});
    behaviour->SetEnabled(true);
    EXPECT_FALSE(IsBypassed(unit));

    // Released at a kit shutdown, made again on the next request.
    runtime.ReleaseAudioCustomFilterDSP(*behaviour);
    // This getter does not make a unit. After a release the handle stays empty until
    // GetOrCreateAudioCustomFilterDSP is called.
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
    // Nothing of the failed run reaches the output, so both samples keep their starting 9.
    EXPECT_EQ(Filter(unit, {1.0f, 2.0f}, 2), (std::vector<float> {9.0f, 9.0f}));
    EXPECT_TRUE(log.Contains("MirunException: filter failed"));
}

TEST_F(MonoBehaviourAudioFilterTest, AThreadThatIsNotAttachedRunsNoScript)
{
    MonoBehaviour* behaviour = Add("AudioDoubler");
    const PinnedFloatArray* array = m_Audio->GetScriptBuffers()->GetFilterBuffer(1);
    ASSERT_NE(array, nullptr);
    array->elements[0] = 1.0f;
    bool ran = true;
    // InvokeAudioFilterRead does not attach the calling thread itself. It returns false and leaves
    // the sample at 1, where the doubler would have made 1 * 2 + 1 = 3.
    std::thread([&] { ran = GetManagedRuntimeAccess().InvokeAudioFilterRead(*behaviour, array->array, 1); }).join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(array->elements[0], 1.0f);
}

// The script keeps the first array it gets: each block reports whether it got
// that object again, and its length.
TEST_F(MonoBehaviourAudioFilterTest, EveryBlockHandsTheScriptTheSameArrayAtTheBlocksLength)
{
    MonoBehaviour* behaviour = Add("ArrayKeepingFilter");
    audiokit::DSP unit = GetManagedRuntimeAccess().GetAudioCustomFilterDSP(*behaviour);
    ASSERT_TRUE(unit);
    void* filter = nullptr;
    unit.getUserData(&filter);
    std::vector<std::vector<float>> outs;
    std::thread([&] {
        for (const std::size_t frames : {2u, 3u, 2u})
            outs.push_back(Filter(unit, filter, std::vector<float>(frames * 2, 0.5f), 2));
    }).join();
    // The first sample is 1 when the script got its kept array back, and the second is that
    // array's length: 4, 6 and 4 for 2, 3 and 2 frames of two channels.
    for (const std::vector<float>& out : outs)
    {
        EXPECT_EQ(out[0], 1.0f) << out.size();
        EXPECT_EQ(out[1], static_cast<float>(out.size()));
    }

    // A kit restart makes a new holder: the script gets its array from then on.
    m_Audio->RestartAudioSystem();
    // The script still holds the array from before the restart, so it reports another object with
    // 0. The length is 3 frames * 2 channels = 6.
    const std::vector<float> after = Filter(unit, filter, std::vector<float>(6, 0.5f), 2);
    EXPECT_EQ(after[0], 0.0f);
    EXPECT_EQ(after[1], 6.0f);
}

TEST_F(MonoBehaviourAudioFilterTest, OnlyAScriptWithTheMethodOnAnActiveObjectGetsAFilter)
{
    ManagedRuntimeAccess& runtime = GetManagedRuntimeAccess();
    // Here the creating call is used, so an empty handle means that the unit was refused and not
    // just that nobody had asked for it.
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
    // The parameter count is part of the lookup, so asking for two parameters finds nothing.
    EXPECT_EQ(runtime.FindManagedMethod(*source, "InvokePCMReaderCallback_Internal", 2), nullptr);

    // The position set here decides what is read below: the source counts up from 10, which gives
    // 10, 11 and 12.
    EXPECT_TRUE(runtime.InvokeWithInt(*source, setPosition, 10));
    AudioScriptBuffers buffers(4096, 16);
    const PinnedFloatArray* array = buffers.GetClipReaderBuffer(3);
    ASSERT_NE(array, nullptr);
    EXPECT_TRUE(runtime.InvokeWithFloatArray(*source, read, array->array));
    EXPECT_EQ(std::vector<float>(array->elements, array->elements + 3), (std::vector<float> {10.0f, 11.0f, 12.0f}));
    EXPECT_FALSE(runtime.InvokeWithInt(*source, nullptr, 1));
}

TEST_F(MonoClipCallbackTest, EveryReadHandsTheScriptTheSameArrayAtTheReadsLength)
{
    MonoBehaviour* reader = Add("ArrayKeepingReader");
    ManagedRuntimeAccess& runtime = GetManagedRuntimeAccess();
    ScriptingMethod* read = runtime.FindManagedMethod(*reader, "InvokePCMReaderCallback_Internal", 1);
    AudioScriptBuffers buffers(4096, 16);
    // The lengths go up to the limit, down to 1 and back to 3, so the reused array has to both
    // grow and shrink.
    for (const std::size_t length : {3u, 4096u, 1u, 3u})
    {
        const PinnedFloatArray* array = buffers.GetClipReaderBuffer(length);
        ASSERT_NE(array, nullptr);
        EXPECT_TRUE(runtime.InvokeWithFloatArray(*reader, read, array->array));
        // The script writes the length it saw, so an array that did not follow the request would
        // show at its first or last element. For length 1 these are the same element.
        EXPECT_EQ(array->elements[0], static_cast<float>(length));
        EXPECT_EQ(array->elements[length - 1], static_cast<float>(length));
    }
    // One past the limits given to the constructor, 4096 for clip reads and 16 for filter blocks,
    // gives no array.
    EXPECT_EQ(buffers.GetClipReaderBuffer(4097), nullptr);
    EXPECT_EQ(buffers.GetFilterBuffer(17), nullptr);
}
