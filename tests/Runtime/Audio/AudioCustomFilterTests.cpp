#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/Audio/AudioClipTestSupport.h"

// Scripted components are added without a script: the host below stands in for it.
constexpr int kMonoBehaviourClassID = 114;

// A scripting host whose every scripted component has "OnAudioFilterRead",
// which fills the block with one value.
class GeneratingRuntime final : public ManagedRuntimeAccess
{
public:
    std::string GetScriptFullClassName(Component&) override { return {}; }
    ScriptingClass* GetScriptInstanceClass(Component&) override { return nullptr; }
    bool CallDisableMessages(Component&) override { return true; }
    void ReleaseScriptInstance(Component&) override {}
    void CallPreUnloadMethod() override {}
    void CollectAllGenerations() override {}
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
    void ReleaseAudioCustomFilterDSP(Component& behaviour) override
    {
        if (const auto found = filters.find(&behaviour); found != filters.end())
            found->second->ReleaseDSP();
    }
    bool InvokeAudioFilterRead(Component&, float* data, std::size_t count, int channels) override
    {
        blockSizes.push_back(count);
        lastChannels = channels;
        std::fill(data, data + count, value);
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
    void SetUp() override
    {
        AudioClipTestBase::SetUp();
        SetManagedRuntimeAccess(&m_Runtime);
    }
    void TearDown() override
    {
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
    audiokit::DSP unit = m_Runtime.GetOrCreateAudioCustomFilterDSP(script);
    unit.setBypass(false);
    source.SetPan(0.0f);
    source.Play(0);
    ASSERT_TRUE(source.GetChannel());
    AudioCustomFilter& filter = *m_Runtime.filters[&script];
    EXPECT_EQ(filter.GetPlayingSource(), &source);
    m_Manager->Update();

    std::vector<float> mix(2 * 512);
    ASSERT_EQ(m_Manager->GetSystem().render(512, mix.data()), audiokit::Ok);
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
    std::vector<float> out(64, -1.0f);
    script.SetEnabled(false);
    AudioCustomFilter::ReadCallback(unit, &filter, in.data(), out.data(), 32, 2, 2);
    EXPECT_EQ(out, std::vector<float>(64, -1.0f));
    script.SetEnabled(true);
    AudioCustomFilter::ReadCallback(unit, &filter, in.data(), out.data(), 32, 2, 2);
    EXPECT_EQ(out, std::vector<float>(64, 0.25f));
    EXPECT_EQ(m_Runtime.blockSizes.back(), 64u);
}
