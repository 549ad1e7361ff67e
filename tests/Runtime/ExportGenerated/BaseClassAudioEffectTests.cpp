/*
 * Runs managed cases on reverb zones and audio filters, and reads one filter's values back from
 * the audio kit. The fixture starts an offline audio manager after the scripting environment and
 * stops it before that environment goes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/Audio/AudioClipTestSupport.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"

// Reverb zones and filters set from C#, the kit rendering offline.
class AudioEffectBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        m_Audio.emplace(m_Settings);
    }
    void TearDown() override
    {
        m_Audio.reset();
        BindingTest::TearDown();
    }
    static std::string Run(const char* method)
    {
        return RunManagedCase(ScriptClass("AudioEffectCases"), method, {});
    }

    audiokit::OfflineSettings m_Settings;
    // Optional so that SetUp and TearDown decide when audio starts and stops, instead of the
    // fixture's construction and destruction.
    std::optional<ScopedOfflineAudioManager> m_Audio;
};

TEST_F(AudioEffectBindingTest, ZoneSettingsAreClampedToTheirRanges)
{
    EXPECT_EQ(Run("ZoneSettingsAreClamped"), "");
}

TEST_F(AudioEffectBindingTest, FilterValuesAreStoredAsGivenUnderTheirRules)
{
    EXPECT_EQ(Run("FilterValuesAreStoredAsGiven"), "");
}

TEST_F(AudioEffectBindingTest, EverySetterHandsTheParametersToTheKitUnit)
{
    MonoObject* managed = nullptr;
    ASSERT_EQ(CallManagedStatic(ScriptClass("AudioEffectCases"), "SetChorus", {}, &managed), "");
    auto* chorus = static_cast<AudioChorusFilter*>(GetNativeObjectOfManaged(&managed));
    ASSERT_NE(chorus, nullptr);
    ASSERT_TRUE(chorus->GetDSP());
    std::vector<float> parameters;
    for (int index = 0; index < 8; ++index)
    {
        // None of the expected values is negative, so a parameter the kit failed to fill in would
        // show up as -1.
        float value = -1.0f;
        chorus->GetDSP().getParameter(index, &value);
        parameters.push_back(value);
    }
    // Compared exactly, in the kit's parameter order: the values must arrive unscaled and each in
    // its own slot.
    EXPECT_EQ(parameters, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 50.0f, 1.5f, 0.25f, 0.125f}));
    // The managed case made this game object, so the test has to remove it.
    DestroyGameObjectHierarchy(*chorus->GetGameObject());
}
