#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "External/audiokit/output/Wav.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/Audio/AudioGameObjectTestSupport.h"
#include "tests/Runtime/GameCode/GameCodeTestSupport.h"
#include "tests/support/TemporaryDirectory.h"

// Five looping sine sources around a listener at the origin facing +Z,
// rendered offline for one second into a float WAV file and read back; each source is told apart by its
// frequency. The expected amplitudes are worked out by hand from the roll-off
// modes and the kit's pan law (cos and sin of (p + 1) π/4).
class AudioSceneTest : public AudioGameObjectTestBase
{
protected:
    static constexpr int kRate = 44100;

    AudioClip& SineClip(int frequency, bool is3D)
    {
        std::vector<std::int16_t> samples(kRate);
        for (int i = 0; i < kRate; ++i)
            samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(
                std::lround(0.5 * 32768.0 * std::sin(2.0 * std::numbers::pi * frequency * i / kRate)));
        StoredClip stored;
        stored.is3D = is3D;
        stored.data = MakeWav16(samples, 1, kRate);
        return LoadClip(stored);
    }

    AudioSource& Source(int frequency, bool is3D, const Vector3f& position)
    {
        GameObject& gameObject = Make("source", {"Transform", "AudioSource"});
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        AudioSource& source = *gameObject.QueryComponent<AudioSource>();
        source.SetClip(&SineClip(frequency, is3D));
        source.SetLoop(true);
        source.CheckConsistency();
        return source;
    }

    // Left and right amplitude of the one-second render at the frequency.
    static std::pair<double, double> Amplitudes(const std::vector<float>& mix, int frequency)
    {
        std::complex<double> left;
        std::complex<double> right;
        for (int i = 0; i < kRate; ++i)
        {
            const std::complex<double> turn = std::polar(1.0, -2.0 * std::numbers::pi * frequency * i / kRate);
            left += static_cast<double>(mix[2 * static_cast<std::size_t>(i)]) * turn;
            right += static_cast<double>(mix[2 * static_cast<std::size_t>(i) + 1]) * turn;
        }
        return {2.0 * std::abs(left) / kRate, 2.0 * std::abs(right) / kRate};
    }

    // The kit glides gain changes over a few milliseconds to avoid clicks:
    // a tenth of a second is mixed and dropped before the second measured.
    std::vector<float> RenderOneSecond()
    {
        std::vector<float> settle(2 * static_cast<std::size_t>(kRate / 10));
        EXPECT_EQ(m_Manager->GetSystem().render(kRate / 10, settle.data()), audiokit::Ok);
        std::vector<float> mix(2 * static_cast<std::size_t>(kRate));
        EXPECT_EQ(m_Manager->GetSystem().render(kRate, mix.data()), audiokit::Ok);
        // What is measured is what a listener of the file would hear.
        const std::string path = m_Folder.file("scene.wav");
        EXPECT_TRUE(audiokit::WriteWav(path, mix, 2, kRate));
        const audiokit::WavSamples written = audiokit::ReadWav(path);
        EXPECT_TRUE(written.ok) << written.error;
        EXPECT_EQ(written.samples.size(), mix.size());
        return written.samples;
    }

    FakeTimeManager m_Time;
    quorva::test::TemporaryDirectory m_Folder;
};

TEST_F(AudioSceneTest, FiveSourcesAreHeardAtTheirRolloffAndPan)
{
    Make("ear", {"Transform", "AudioListener"});

    AudioSource& a = Source(500, true, Vector3f(0.0f, 0.0f, 2.0f));
    AudioSource& b = Source(700, true, Vector3f(4.0f, 0.0f, 0.0f));
    b.SetRolloffMode(AudioSource::kRolloffLinear);
    b.SetMaxDistance(9.0f);
    AudioSource& c = Source(900, false, Vector3f(0.0f, 0.0f, 0.0f));
    c.SetPan(-0.5f);
    c.SetVolume(0.8f);
    AudioSource& d = Source(1100, true, Vector3f(0.0f, 0.0f, -125.0f));
    d.SetRolloffMode(AudioSource::kRolloffCustom);
    AudioSource& e = Source(1300, false, Vector3f(0.0f, 0.0f, 0.0f));
    e.SetIgnoreListenerVolume(true);
    for (AudioSource* source : {&a, &b, &c, &d, &e})
        source->Play(0);
    m_Manager->Update();

    const struct
    {
        const char* name;
        int frequency;
        double left;
        double right;
        bool followsListenerVolume;
    } expected[] = {
        {"A logarithmic, centred", 500, 0.17678, 0.17678, true},
        {"B linear, right", 700, 0.0, 0.3125, true},
        {"C 2D, pan -0.5, volume 0.8", 900, 0.36955, 0.15307, true},
        {"D custom curve behind", 1100, 0.29831, 0.29831, true},
        {"E 2D, own group", 1300, 0.35355, 0.35355, false},
    };
    const std::vector<float> full = RenderOneSecond();
    m_Manager->SetVolume(0.5f);
    const std::vector<float> half = RenderOneSecond();
    for (const auto& source : expected)
    {
        const auto [left, right] = Amplitudes(full, source.frequency);
        EXPECT_NEAR(left, source.left, 0.005 * source.left + 1e-4) << source.name;
        EXPECT_NEAR(right, source.right, 0.005 * source.right + 1e-4) << source.name;
        const double scale = source.followsListenerVolume ? 0.5 : 1.0;
        const auto [halfLeft, halfRight] = Amplitudes(half, source.frequency);
        EXPECT_NEAR(halfLeft, scale * source.left, 0.005 * source.left + 1e-4) << source.name;
        EXPECT_NEAR(halfRight, scale * source.right, 0.005 * source.right + 1e-4) << source.name;
    }

    // Scripts read the whole mix through the listener.
    std::vector<float> wave(256, 0.0f);
    EXPECT_EQ(AudioListener::GetOutputData(wave.data(), static_cast<int>(wave.size()), 0), audiokit::Ok);
    EXPECT_TRUE(std::any_of(wave.begin(), wave.end(), [](float sample) { return sample != 0.0f; }));
    // A script's delay is counted at 44100 Hz, like this kit's output.
    EXPECT_EQ(m_Manager->ScriptDelayToOutputSamples(44100), 44100u);
}
