/*
 * Exercises filter components against a started manager and compares their own fields with what
 * their kit units hold. Make records each new filter so that TearDown can destroy it, while
 * Parameters and Bypassed read the unit and not the component. A unit has to exist before it can
 * be read, so the tests call AddToManager or GetOrCreateDSP first. The rest covers clamping,
 * stored layout, reverb presets and the low-pass curve.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "tests/Runtime/Audio/AudioClipTestSupport.h"

// Filters made beside a started manager; destroyed with the fixture.
class AudioFilterTest : public AudioClipTestBase
{
protected:
    void TearDown() override
    {
        // Runs ahead of the base teardown, so the manager is still there while the filters are
        // destroyed.
        for (AudioFilter* filter : m_Filters)
            DestroyObjectLocked(filter);
        AudioClipTestBase::TearDown();
    }
    template <class T> T& Make()
    {
        T* filter = NewTestObject<T>();
        m_Filters.push_back(filter);
        return *filter;
    }
    static std::vector<float> Parameters(AudioFilter& filter, int count)
    {
        std::vector<float> values;
        for (int index = 0; index < count; ++index)
        {
            // None of the expected lists contains -1, so a read that leaves the value untouched
            // makes the comparison fail.
            float value = -1.0f;
            filter.GetDSP().getParameter(index, &value);
            values.push_back(value);
        }
        return values;
    }
    static bool Bypassed(AudioFilter& filter)
    {
        bool bypass = false;
        filter.GetDSP().getBypass(&bypass);
        return bypass;
    }

    std::vector<AudioFilter*> m_Filters;
};

TEST_F(AudioFilterTest, EachFilterMakesItsKitUnitAndPushesItsDefaults)
{
    AudioChorusFilter& chorus = Make<AudioChorusFilter>();
    chorus.AddToManager();
    ASSERT_TRUE(chorus.GetDSP());
    EXPECT_FALSE(Bypassed(chorus));
    EXPECT_EQ(Parameters(chorus, 8), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f, 40.0f, 0.8f, 0.03f, 0.0f}));

    const struct
    {
        const char* name;
        AudioFilter* filter;
        int dspType;
        std::vector<float> parameters;
    } cases[] = {
        {"distortion", &Make<AudioDistortionFilter>(), audiokit::DSPTypeDistortion, {0.5f}},
        {"high-pass", &Make<AudioHighPassFilter>(), audiokit::DSPTypeHighPass, {5000.0f, 1.0f}},
        {"low-pass", &Make<AudioLowPassFilter>(), audiokit::DSPTypeLowPass, {5000.0f, 1.0f}},
    };
    for (const auto& c : cases)
    {
        c.filter->AddToManager();
        int type = 0;
        c.filter->GetDSP().getType(&type);
        EXPECT_EQ(type, c.dspType) << c.name;
        // The length of the expected list decides how many parameters are read: one for
        // distortion, two for each pass filter.
        EXPECT_EQ(Parameters(*c.filter, static_cast<int>(c.parameters.size())), c.parameters) << c.name;
    }
}

TEST_F(AudioFilterTest, EchoDelayIsClampedOnLoadButAScriptValueStays)
{
    AudioEchoFilter& echo = Make<AudioEchoFilter>();
    // CheckConsistency raises 3 to the minimum of 10.
    echo.SetDelay(3.0f);
    echo.CheckConsistency();
    EXPECT_FLOAT_EQ(echo.GetDelay(), 10.0f);
    echo.AddToManager();
    // The setter does not apply that minimum: 3.9 reads back as 3, with just its fraction dropped.
    echo.SetDelay(3.9f);
    EXPECT_FLOAT_EQ(echo.GetDelay(), 3.0f);
}

TEST_F(AudioFilterTest, StoredEchoKeepsWetBeforeDry)
{
    AudioEchoFilter& echo = Make<AudioEchoFilter>();
    echo.SetWetMix(0.25f);
    echo.SetDryMix(0.75f);
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(echo);
    // The game object reference, m_Enabled and its padding, the delay, the
    // decay, then wet and dry.
    ASSERT_EQ(bytes.size(), 12u + 16u);
    float wet = 0.0f;
    float dry = 0.0f;
    // The first 12 bytes end before the delay, so the delay is at 12, the decay at 16, wet at 20
    // and dry at 24.
    std::memcpy(&wet, bytes.data() + 20, 4);
    std::memcpy(&dry, bytes.data() + 24, 4);
    EXPECT_FLOAT_EQ(wet, 0.25f);
    EXPECT_FLOAT_EQ(dry, 0.75f);
    AudioEchoFilter& copy = Make<AudioEchoFilter>();
    ReadObjectBytes(copy, bytes);
    // Writing the copy out again compares each stored byte, including fields that have no check of
    // their own here.
    EXPECT_EQ(WriteObjectBytes(copy), bytes);
}

TEST_F(AudioFilterTest, AReverbPresetOverwritesTheCopiedFieldsOnEveryPush)
{
    AudioReverbFilter& reverb = Make<AudioReverbFilter>();
    reverb.AddToManager();
    // No preset has been chosen yet, so the value survives the push.
    reverb.SetRoom(-200.0f);
    EXPECT_FLOAT_EQ(reverb.GetRoom(), -200.0f);
    reverb.SetReflectionsDelay(0.05f);
    reverb.SetReverbPreset(1);
    EXPECT_FLOAT_EQ(reverb.GetRoom(), -1000.0f);
    // Setting a field pushes the settings again, and the push copies preset 1 over them, so -200
    // is lost and -1000 returns.
    reverb.SetRoom(-200.0f);
    EXPECT_FLOAT_EQ(reverb.GetRoom(), -1000.0f);
    // The filter's own settings are not part of a preset.
    EXPECT_FLOAT_EQ(reverb.GetReflectionsDelay(), 0.05f);
    EXPECT_FLOAT_EQ(reverb.GetRoomRolloff(), 10.0f);
    // Read from the unit to show that the preset's room was sent on and not just copied into the
    // filter's field.
    float room = 0.0f;
    reverb.GetDSP().getParameter(audiokit::dspparam::ReverbRoom, &room);
    EXPECT_FLOAT_EQ(room, -1000.0f);

    // With any of these three values no preset is copied in, so the room set afterwards stays at
    // -300.
    for (int preset : {27, -1, 100})
    {
        reverb.SetReverbPreset(preset);
        reverb.SetRoom(-300.0f);
        EXPECT_FLOAT_EQ(reverb.GetRoom(), -300.0f) << preset;
    }
    reverb.CheckConsistency();
    EXPECT_FLOAT_EQ(reverb.GetRoomRolloff(), 10.0f);
}

TEST_F(AudioFilterTest, DisablingBypassesAndEnablingResendsTheSettings)
{
    AudioHighPassFilter& filter = Make<AudioHighPassFilter>();
    filter.AddToManager();
    filter.RemoveFromManager();
    EXPECT_TRUE(Bypassed(filter));
    // Changes the unit behind the filter's back. Without this the old 5000 would still be in the
    // unit, and the check below could not tell a resend from a leftover.
    filter.GetDSP().setParameter(audiokit::dspparam::HighPassCutoff, 100.0f);
    filter.AddToManager();
    EXPECT_FALSE(Bypassed(filter));
    EXPECT_EQ(Parameters(filter, 1), std::vector<float>{5000.0f});

    // Made early by whoever needs it, a disabled filter's unit starts bypassed.
    AudioChorusFilter& disabled = Make<AudioChorusFilter>();
    disabled.SetEnabled(false);
    ASSERT_TRUE(disabled.GetOrCreateDSP());
    EXPECT_TRUE(Bypassed(disabled));
    disabled.ReleaseDSP();
    EXPECT_FALSE(disabled.GetDSP());
}

TEST_F(AudioFilterTest, LowPassCurveGetsAKeyForTheCutoffWhenEmpty)
{
    AudioLowPassFilter& filter = Make<AudioLowPassFilter>();
    // The key's value is 1 - cutoff / 22000, so 11000 gives 0.5.
    filter.SetCutoffFrequency(11000.0f);
    filter.CheckConsistency();
    ASSERT_EQ(filter.GetCustomLowpassLevelCurve().GetKeyCount(), 1);
    EXPECT_FLOAT_EQ(filter.GetCustomLowpassLevelCurve().GetKey(0).value, 0.5f);
    // Reset puts the cutoff back to 5000 and leaves one key made from it, about 0.773; the earlier
    // 0.5 key is replaced, not joined by a second.
    filter.Reset();
    ASSERT_EQ(filter.GetCustomLowpassLevelCurve().GetKeyCount(), 1);
    EXPECT_FLOAT_EQ(filter.GetCustomLowpassLevelCurve().GetKey(0).value, 1.0f - 5000.0f / 22000.0f);
    EXPECT_FLOAT_EQ(filter.GetCutoffFrequency(), 5000.0f);

    const std::vector<std::uint8_t> bytes = WriteObjectBytes(filter);
    AudioLowPassFilter& copy = Make<AudioLowPassFilter>();
    ReadObjectBytes(copy, bytes);
    EXPECT_EQ(copy.GetCustomLowpassLevelCurve().GetKeyCount(), 1);
    EXPECT_EQ(WriteObjectBytes(copy), bytes);
}
