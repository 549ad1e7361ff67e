/*
 * Runs script audio filters without a real script: GeneratingRuntime takes the place of the
 * scripting host and fills each block it is given with one value. It also owns the
 * AudioCustomFilter of each component, which a test looks up after asking for the component's
 * unit. Audio reaches the filter either through a source played by the manager and rendered
 * offline, or by calling ReadCallback directly. The tests cover a source without a clip, a
 * disabled script and a restart of the kit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/Audio/AudioClipTestSupport.h"
#include "tests/Runtime/Audio/ScriptArrayRuntime.h"

// Scripted components are added without a script: the host below stands in for it.
constexpr int kMonoBehaviourClassID = 114;

// A scripting host whose every scripted component has "OnAudioFilterRead",
// which fills the block with one value.
class GeneratingRuntime final : public ScriptArrayRuntime
{
public:
    // Only looks the filter up: a component that has none gets an empty unit and no filter is
    // made. GetOrCreateAudioCustomFilterDSP is the call that adds one.
    audiokit::DSP GetAudioCustomFilterDSP(Component& behaviour) override
    {
        const auto found = filters.find(&behaviour);
        return found != filters.end() ? found->second->GetDSP() : audiokit::DSP();
    }
    audiokit::DSP GetOrCreateAudioCustomFilterDSP(Component& behaviour) override
    {
        std::unique_ptr<AudioCustomFilter>& filter = filters[&behaviour];
        if (!filter)
            filter = std::make_unique<AudioCustomFilter>(behaviour);
        return filter->GetOrCreateDSP();
    }
    // Releases the unit but leaves the filter in the map, so a later
    // GetOrCreateAudioCustomFilterDSP uses the same filter object.
    void ReleaseAudioCustomFilterDSP(Component& behaviour) override
    {
        if (const auto found = filters.find(&behaviour); found != filters.end())
            found->second->ReleaseDSP();
    }
    // Notes the block size and channel count before filling, so tests can check that the callback
    // ran and with how many samples.
    bool InvokeAudioFilterRead(Component&, ScriptingObject* array, int channels) override
    {
        const std::span<float> samples = Samples(array);
        blockSizes.push_back(samples.size());
        lastChannels = channels;
        std::fill(samples.begin(), samples.end(), value);
        return true;
    }

    std::map<Component*, std::unique_ptr<AudioCustomFilter>> filters;
    std::vector<std::size_t> blockSizes;
    int lastChannels = 0;
    float value = 0.25f;
};

class AudioCustomFilterTest : public AudioClipTestBase
{
protected:
    // The host is installed after the audio manager has started, so the manager starts without it.
    // The last test relies on this order.
    void SetUp() override
    {
        AudioClipTestBase::SetUp();
        SetManagedRuntimeAccess(&m_Runtime);
    }
    void TearDown() override
    {
        // The components go first, while the host and its filters can still answer their calls.
        // The filters follow while the kit system that made their units is alive, and the base
        // fixture takes that down last.
        if (m_GameObject != nullptr)
            DestroyGameObjectHierarchy(*m_GameObject);
        m_Runtime.filters.clear();
        SetManagedRuntimeAccess(nullptr);
        AudioClipTestBase::TearDown();
    }

    GeneratingRuntime m_Runtime;
    GameObject* m_GameObject = nullptr;
};

TEST_F(AudioCustomFilterTest, ASourceWithoutAClipPlaysTheScriptAsAGenerator)
{
    m_GameObject = &CreateGameObject("generator", {"Transform", "AudioSource"});
    CreateComponent(*m_GameObject, kMonoBehaviourClassID, nullptr, nullptr);
    auto& source = *m_GameObject->QueryComponent<AudioSource>();
    Component& script = *m_GameObject->QueryComponent(kMonoBehaviourClassID);
    // The unit must exist before Play, because the source has no clip and this is the only thing
    // it can play.
    audiokit::DSP unit = m_Runtime.GetOrCreateAudioCustomFilterDSP(script);
    // A new unit is bypassed, as the next test checks, and would otherwise not run the script.
    unit.setBypass(false);
    source.SetPan(0.0f);
    source.Play(0);
    ASSERT_TRUE(source.GetChannel());
    AudioCustomFilter& filter = *m_Runtime.filters[&script];
    EXPECT_EQ(filter.GetPlayingSource(), &source);
    m_Manager->Update();

    // 512 frames of two interleaved channels.
    std::vector<float> mix(2 * 512);
    ASSERT_EQ(m_Manager->GetSystem().render(512, mix.data()), audiokit::Ok);
    // A recorded block shows that the script was called during the render; the check on the mix
    // then shows that its output was heard.
    ASSERT_FALSE(m_Runtime.blockSizes.empty());
    EXPECT_GT(m_Runtime.lastChannels, 0);
    EXPECT_TRUE(std::any_of(mix.begin(), mix.end(), [](float sample) { return sample != 0.0f; }));

    // Releasing the unit stops the source that plays it.
    filter.ReleaseDSP();
    EXPECT_FALSE(source.GetChannel());
    EXPECT_EQ(filter.GetPlayingSource(), nullptr);
}

TEST_F(AudioCustomFilterTest, ADisabledScriptLeavesTheBlockAlone)
{
    m_GameObject = &CreateGameObject("script", {"Transform"});
    CreateComponent(*m_GameObject, kMonoBehaviourClassID, nullptr, nullptr);
    auto& script = static_cast<Behaviour&>(*m_GameObject->QueryComponent(kMonoBehaviourClassID));
    audiokit::DSP unit = m_Runtime.GetOrCreateAudioCustomFilterDSP(script);
    bool bypass = false;
    unit.getBypass(&bypass);
    EXPECT_TRUE(bypass);
    AudioCustomFilter& filter = *m_Runtime.filters[&script];
    std::vector<float> in(64, 0.5f);
    // Three different values tell the outcomes apart: -1 means untouched, 0.5 copied from the
    // input and 0.25 filled by the script.
    std::vector<float> out(64, -1.0f);
    script.SetEnabled(false);
    AudioCustomFilter::ReadCallback(unit, &filter, in.data(), out.data(), 32, 2, 2);
    EXPECT_EQ(out, std::vector<float>(64, -1.0f));
    script.SetEnabled(true);
    AudioCustomFilter::ReadCallback(unit, &filter, in.data(), out.data(), 32, 2, 2);
    EXPECT_EQ(out, std::vector<float>(64, 0.25f));
    // 32 frames of 2 channels reach the script as one array of 64 samples.
    EXPECT_EQ(m_Runtime.blockSizes.back(), 64u);
}

TEST_F(AudioCustomFilterTest, TheFilterRunsOnTheArrayOfTheHolderMadeAtEachKitStart)
{
    m_GameObject = &CreateGameObject("script", {"Transform"});
    CreateComponent(*m_GameObject, kMonoBehaviourClassID, nullptr, nullptr);
    Component& script = *m_GameObject->QueryComponent(kMonoBehaviourClassID);
    std::vector<float> in(8, 0.5f);
    std::vector<float> out(8, -1.0f);
    audiokit::DSP unit = m_Runtime.GetOrCreateAudioCustomFilterDSP(script);
    AudioCustomFilter* filter = m_Runtime.filters[&script].get();
    // Puts -1 back into the output before each run, so a block that the script did not fill cannot
    // pass on earlier results.
    const auto filterBlock = [&] {
        std::fill(out.begin(), out.end(), -1.0f);
        AudioCustomFilter::ReadCallback(unit, filter, in.data(), out.data(), 4, 2, 2);
    };

    // The holder was made before this host was installed: the first block makes its arrays.
    filterBlock();
    EXPECT_EQ(out, std::vector<float>(8, 0.25f));
    // Counted after the first block, so that the arrays made for it are left out and a second
    // block must make none.
    const int made = m_Runtime.madeArrays;
    filterBlock();
    EXPECT_EQ(m_Runtime.madeArrays, made);

    m_Manager->RestartAudioSystem();
    EXPECT_EQ(m_Runtime.freedArrays, 1);
    // The restart itself makes both new arrays, as the host is installed by now, so the block
    // after it must not add to the count.
    EXPECT_EQ(m_Runtime.madeArrays, made + 2);
    // A new value proves that the block after the restart was filled afresh through the new array.
    m_Runtime.value = 0.75f;
    filterBlock();
    EXPECT_EQ(out, std::vector<float>(8, 0.75f));
    EXPECT_EQ(m_Runtime.madeArrays, made + 2);
}
