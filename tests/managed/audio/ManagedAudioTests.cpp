/*
 * Plays sound through the managed audio classes on a kit that renders offline, then checks the
 * samples, the log and the values the scripts left in static fields. A managed case sets up a
 * source and returns an empty string on success; Render updates the manager and mixes a given
 * number of frames on a separate thread; the test then looks at the floats or reads the statics.
 * Time passes for the mix only when Render is called, so positions and block counts can be
 * compared exactly or within a known margin. The fixture starts a manager for each test and takes
 * down game objects and behaviours before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "External/audiokit/System.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/Audio/AudioClipTestSupport.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Mono/StaticTextField.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// The layout the tests start from and the step Left uses. Code that must follow a change of
// speaker mode asks OutputChannels instead.
constexpr int kOutputChannels = 2;

MonoClass* Cases()
{
    return GetTestMonoManager().FindClassInAssemblies("ManagedAudioCases", "");
}

// Arguments follow the runtime's rule: managed objects are passed as they are, values such as int
// and float by their address. An empty result means that the case passed.
std::string RunCase(const char* method, std::initializer_list<void*> arguments = {})
{
    return RunManagedCase(Cases(), method, arguments);
}

// What a case without arguments returned.
MonoObject* ResultOf(const char* method)
{
    // Stays null when the case fails, which is reported under the method's name.
    MonoObject* result = nullptr;
    EXPECT_EQ(CallManagedStatic(Cases(), method, {}, &result), "") << method;
    return result;
}

// The runtime copies the field's raw bytes into value, so T must have the field's exact size: int
// for a managed int, MonoBoolean for a bool.
template <class T> T StaticValue(MonoClass* klass, const char* name)
{
    T value {};
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass),
                                mono_class_get_field_from_name(klass, name), &value);
    return value;
}

// Left channel of an interleaved stereo mix.
std::vector<float> Left(const std::vector<float>& mix)
{
    std::vector<float> left;
    // From L0 R0 L1 R1 this keeps L0 and L1. It is right for two channels only, so a mono mix has
    // to be used whole.
    for (std::size_t i = 0; i < mix.size(); i += kOutputChannels)
        left.push_back(mix[i]);
    return left;
}

float Rms(const std::vector<float>& samples)
{
    // Summed in double so that thousands of small squares keep their precision. There must be at
    // least one sample: an empty vector would divide zero by zero.
    double sum = 0.0;
    for (float sample : samples)
        sum += static_cast<double>(sample) * sample;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

float Peak(const std::vector<float>& samples)
{
    // The sign is dropped, so a swing to -0.5 counts as 0.5. An empty vector gives 0.
    float peak = 0.0f;
    for (float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

// The managed audio classes over a started audio manager whose kit renders
// offline, with two record drivers named "N", the second from 8 to 22.05 kHz.
class ManagedAudioTest : public MonoBehaviourTest
{
protected:
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        audiokit::TestRecordDriver first;
        first.name = "N";
        first.signal = {0.5f};
        // Copied before its frequency limit is set, so both drivers share the name and the signal,
        // and a script can tell them apart by position alone.
        audiokit::TestRecordDriver second = first;
        second.maxFrequency = 22050;
        m_Settings.recordDrivers = {first, second};
        // The settings must be complete here, since the manager is started from them.
        m_Audio.emplace(m_Settings);
        ASSERT_EQ(RunCase("Reset"), "");
    }
    // Game objects the scripts made go first, the behaviours next: their
    // filters release units of the kit.
    void TearDown() override
    {
        for (int instanceID : m_Made)
        {
            // Instance IDs are kept and not pointers, because a test may already have seen the
            // object destroyed. The lookup then gives null and the entry is skipped.
            if (auto* gameObject = dynamic_cast<GameObject*>(LookUpLoadedObject(instanceID)))
                DestroyGameObjectHierarchy(*gameObject);
        }
        MonoBehaviourTest::TearDown();
        m_Audio.reset();
    }

    AudioManager& Manager() const { return *m_Audio->Get(); }

    // The native source of a source a case returned; its game object goes
    // with the test.
    AudioSource& SourceFrom(const char* method, std::initializer_list<void*> arguments = {})
    {
        MonoObject* managed = nullptr;
        EXPECT_EQ(CallManagedStatic(Cases(), method, arguments, &managed), "") << method;
        auto* source = static_cast<AudioSource*>(GetNativeObjectOfManaged(&managed));
        EXPECT_NE(source, nullptr) << method;
        m_Made.push_back(source->GetGameObject()->GetInstanceID());
        // Remembered for cases that take the source as an argument. Another call replaces it, so
        // it is the latest source and not the first.
        m_ManagedSource = managed;
        return *source;
    }

    // Frames of the mix rendered on a thread of its own, as the kit's output
    // thread renders them, after the manager's frame update.
    std::vector<float> Render(std::size_t frames)
    {
        Manager().Update();
        // Sized by the channels of the moment: 1024 frames are 2048 floats in stereo and 1024
        // after a switch to mono.
        std::vector<float> mix(frames * static_cast<std::size_t>(OutputChannels()));
        // The join makes the capture by reference valid and orders the threads: once Render
        // returns, the mix and whatever the callbacks wrote to static fields can be read without a
        // race.
        std::thread([&] { EXPECT_EQ(Manager().GetSystem().render(frames, mix.data()), audiokit::Ok); }).join();
        return mix;
    }

    // Tests that take the log several times rely on each take leaving it empty for the next
    // render.
    std::string TakeLog() { return TakeStaticText(Cases(), "Log"); }

    int OutputChannels() const
    {
        int channels = 0;
        // The kit fills in only the outputs asked for; the null ones are not needed.
        Manager().GetSystem().getSoftwareFormat(nullptr, nullptr, &channels, nullptr, nullptr, nullptr);
        return channels;
    }

    // A constant clip playing on a source beside the script filter; the
    // filter and the managed source.
    std::pair<MonoBehaviour*, MonoObject*> PlayConstantWith(const char* script)
    {
        GameObject& gameObject = MakeGameObject();
        // Filter and source share one game object, which is what makes the source's sound pass
        // through the script. The script is in place before the source starts.
        MonoBehaviour* filter = Add(gameObject, Script(script));
        AddComponent(gameObject, AudioSource::kClassID, nullptr, nullptr);
        MonoObject* source = WrapNativeObject(gameObject.QueryComponent<AudioSource>());
        EXPECT_EQ(RunCase("PlayConstantOn", {source}), "");
        return {filter, source};
    }

    audiokit::OfflineSettings m_Settings;
    // Optional so that the start can wait until SetUp has filled the settings, and the stop until
    // the behaviours are gone.
    std::optional<ScopedOfflineAudioManager> m_Audio;
    std::vector<int> m_Made;
    MonoObject* m_ManagedSource = nullptr;
};

TEST_F(ManagedAudioTest, CreatedClipsHoldOnlyTheCallbacksGiven)
{
    EXPECT_EQ(RunCase("CreateWithoutCallbacks"), "");
    EXPECT_EQ(RunCase("CreateWithAReaderOnly"), "");
}

// The reader fills what the kit asks for, on the kit's thread, in pieces of
// at most the reader array's capacity; the mix is the ramp it wrote.
TEST_F(ManagedAudioTest, AReadersRampIsWhatTheSourcePlays)
{
    SourceFrom("PlayRamp");
    const std::vector<float> left = Left(Render(4096));
    MonoClass* cases = Cases();
    // The statics are written on the render thread and read here after the join.
    const int longestRead = StaticValue<int>(cases, "LongestRead");
    EXPECT_GT(longestRead, 0);
    EXPECT_LE(static_cast<std::size_t>(longestRead), AudioManager::kScriptReaderCapacity);
    EXPECT_NE(StaticValue<int>(cases, "ReaderThread"), StaticValue<int>(cases, "MainThread"));

    const auto first = std::find_if(left.begin(), left.end(), [](float sample) { return sample != 0.0f; });
    ASSERT_NE(first, left.end()) << "the ramp is heard";
    // The ramp begins at 0, so the first sample heard is its second value. If that is at index
    // 100, the ramp started at 99.
    const std::size_t start = static_cast<std::size_t>(first - left.begin()) - 1;
    // One ramp step is 1e-4, so dividing the first audible sample by it gives the gain that volume
    // and panning put on the whole ramp.
    const float gain = left[start + 1] / 1e-4f;
    // A stride of 97 shares no factor with power-of-two piece lengths, so the samples land at
    // varying places in the pieces, and a dropped or repeated piece shows as an offset in what
    // follows. At 970 frames past the start the expected value is gain x 0.097.
    for (std::size_t frame = start; frame < left.size(); frame += 97)
        EXPECT_NEAR(left[frame], gain * static_cast<float>(frame - start) * 1e-4f, 1e-4f) << frame;
}

TEST_F(ManagedAudioTest, EveryHandlerOfTheListRunsPerRequestInOrder)
{
    SourceFrom("PlayListedReaders");
    Render(2048);
    const std::string both = TakeLog();
    ASSERT_FALSE(both.empty());
    // The list holds a, b and a again, and each request closes with a bar. The first request is
    // compared letter by letter; the rest must use the same characters and come to whole groups of
    // four.
    EXPECT_EQ(both.substr(0, 4), "aba|");
    EXPECT_EQ(both.find_first_not_of("aba|"), std::string::npos);
    EXPECT_EQ(both.size() % 4, 0u);

    // Removing a delegate takes out its last occurrence, so "ab" has to remain and not "ba".
    // Entries are now three characters long.
    ASSERT_EQ(RunCase("RemoveOneA"), "");
    Render(2048);
    const std::string once = TakeLog();
    ASSERT_FALSE(once.empty());
    for (std::size_t at = 0; at < once.size(); at += 3)
        EXPECT_EQ(once.substr(at, 3), "ab|") << once;

    ASSERT_EQ(RunCase("RemoveAll"), "");
    Render(2048);
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(ManagedAudioTest, SeekingTheSourceTellsTheSetPositionCallback)
{
    SourceFrom("PlaySeekable");
    Render(1024);
    ASSERT_EQ(RunCase("SeekTo1000", {m_ManagedSource}), "");
    Render(1024);
    // Searched for and not compared, because the kit may ask for other positions around the start
    // of the clip.
    EXPECT_NE(TakeLog().find("seek 1000;"), std::string::npos);
}

TEST_F(ManagedAudioTest, AThrowingReaderIsLoggedItsPieceSilentAndItIsAskedAgain)
{
    LogCapture log;
    SourceFrom("PlayThrowingReader");
    // Long enough to need several reads. With a single one, neither the repeated call nor the
    // sound after the failure could be seen.
    const std::vector<float> left = Left(Render(8192));
    EXPECT_TRUE(log.Contains("InvalidOperationException: reader failed")) << log.Count();
    EXPECT_GT(StaticValue<int>(Cases(), "ReaderCalls"), 1);
    EXPECT_GT(Peak(left), 0.0f) << "the later pieces play";
}

TEST_F(ManagedAudioTest, SamplesMoveWholeFramesFromTheOffset)
{
    EXPECT_EQ(RunCase("SamplesMoveWholeFrames"), "");
}

TEST_F(ManagedAudioTest, TheMicrophoneRefusesEmptyRecordingsAndRecordsFromTheFirstDriver)
{
    {
        // Scoped so that the capture ends before the recording starts.
        LogCapture log;
        EXPECT_EQ(RunCase("MicrophoneRefusals"), "");
        EXPECT_TRUE(log.Contains("Length of the recording must be greater than zero (0)"));
        EXPECT_TRUE(log.Contains("Frequency must be greater than zero (0)"));
    }
    ASSERT_EQ(RunCase("MicrophoneRecords"), "");
    // One second at 8 kHz, looping: three quarters in, then past the end.
    const auto position = [] {
        return *static_cast<int*>(mono_object_unbox(ResultOf("MicrophonePosition")));
    };
    const int rate = Manager().GetOutputSampleRate();
    // The driver moves with the rendered time. At an output rate of 48000 this is 36000 frames, or
    // 0.75 s, which makes 6000 samples at 8 kHz.
    Render(static_cast<std::size_t>(rate) * 3 / 4);
    const int threeQuarters = position();
    EXPECT_NEAR(threeQuarters, 6000, 1100);
    // Another half second makes 1.25 s, or 10000 samples. The clip holds 8000, so the position
    // wraps to 2000. The margin of 1100 is about 0.14 s of recording.
    Render(static_cast<std::size_t>(rate) / 2);
    const int wrapped = position();
    EXPECT_LT(wrapped, threeQuarters);
    EXPECT_NEAR(wrapped, 2000, 1100);
    EXPECT_EQ(RunCase("MicrophoneEnds"), "");
}

TEST_F(ManagedAudioTest, PlayingWithoutAClipOrDisabledIsLogged)
{
    LogCapture log;
    EXPECT_EQ(RunCase("PlayDisabledAndEmpty"), "");
    EXPECT_TRUE(log.Contains("Only custom filters can be played. Please add a custom filter or an audioclip to the "
                             "audiosource (silent)."));
    EXPECT_TRUE(log.Contains("Can not play a disabled audio source"));
}

TEST_F(ManagedAudioTest, AClipAtAPositionWithoutAClipRaisesBeforeMakingAnything)
{
    EXPECT_EQ(RunCase("ClipAtPositionWithoutAClip"), "");
}

// A game object of its own at the point, with one playing source of the
// clip at full volume, gone once the clip's length has passed.
TEST_F(ManagedAudioTest, AClipAtAPositionPlaysOnAnObjectOfItsOwnUntilItsEnd)
{
    MonoObject* clip = nullptr;
    ASSERT_EQ(CallManagedStatic(Cases(), "ShortClip", {}, &clip), "");
    // The case doesn't return the object it makes, so it is found as the one game object present
    // after the call and absent before.
    std::vector<Object*> before;
    FindObjectsOfType(GameObject::kClassID, &before, false);
    ASSERT_EQ(RunCase("ClipAtPosition", {clip}), "");
    std::vector<Object*> after;
    FindObjectsOfType(GameObject::kClassID, &after, false);
    ASSERT_EQ(after.size(), before.size() + 1);
    GameObject* made = nullptr;
    for (Object* object : after)
        if (std::find(before.begin(), before.end(), object) == before.end())
            made = static_cast<GameObject*>(object);
    ASSERT_NE(made, nullptr);
    // The pointer is useless once the object is destroyed, so the later checks go by ID. It is
    // also noted for TearDown, in case an assertion ends the test early.
    const int madeID = made->GetInstanceID();
    m_Made.push_back(madeID);
    EXPECT_EQ(made->QueryComponent<Transform>()->GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    // Components are counted by hand because QueryComponent returns one source and would not
    // reveal a second.
    int sources = 0;
    for (int index = 0; index < made->GetComponentCount(); ++index)
        sources += made->GetComponentClassIDAtIndex(index) == AudioSource::kClassID;
    EXPECT_EQ(sources, 1);
    AudioSource& source = *made->QueryComponent<AudioSource>();
    EXPECT_EQ(WrapNativeObject(source.GetClip()), clip);
    EXPECT_EQ(source.GetVolume(), 1.0f);
    EXPECT_TRUE(source.IsPlaying());

    // 0.1 s of clip: gone after five frames of 0.02 s and a little more.
    for (int frame = 0; frame < 4; ++frame)
        RunFrame();
    EXPECT_NE(LookUpLoadedObject(madeID), nullptr) << "still playing";
    RunFrame();
    RunFrame();
    EXPECT_EQ(LookUpLoadedObject(madeID), nullptr);
    // The clip belongs to the test and not to the object that played it, so it outlives that
    // object and is destroyed here.
    DestroyObjectLocked(GetNativeObjectOfManaged(&clip));
}

TEST_F(ManagedAudioTest, SourceMembersClampLogAndReadInPlace)
{
    LogCapture log;
    GameObject& quiet = MakeGameObject();
    AddComponent(quiet, AudioSource::kClassID, nullptr, nullptr);
    MonoObject* fresh = WrapNativeObject(quiet.QueryComponent<AudioSource>());
    EXPECT_EQ(RunCase("SourceMembers", {fresh}), "");
    const std::string retired = "rolloffFactor is not supported anymore. Use min-, maxDistance and rolloffMode instead.";
    // The exact count matters: a message logged once and then suppressed would fail, as would one
    // logged by an unrelated member.
    EXPECT_EQ(std::count(log.Messages().begin(), log.Messages().end(), retired), 2);
}

TEST_F(ManagedAudioTest, TheListenerReadsTheWholeMix)
{
    EXPECT_EQ(RunCase("ListenerSpectrum"), "");
}

TEST_F(ManagedAudioTest, TheSameOutputRateRestartsNothing)
{
    AudioSource& source = SourceFrom("PlaySeekable");
    Render(2048);
    unsigned before = 0;
    ASSERT_TRUE(source.GetChannel());
    source.GetChannel().getPosition(&before, audiokit::TimePcm);
    // The position alone could match by chance on a restarted sound, so the channel is compared as
    // well. Nothing is rendered in between, which is why the two positions must be equal and not
    // merely close.
    const audiokit::Channel channel = source.GetChannel();
    ASSERT_EQ(RunCase("KeepTheOutputRate"), "");
    EXPECT_EQ(source.GetChannel(), channel);
    unsigned after = 0;
    source.GetChannel().getPosition(&after, audiokit::TimePcm);
    EXPECT_EQ(after, before);
}

TEST_F(ManagedAudioTest, UnusableOutputSettingsAreLoggedAndTheOutputSetUpAgain)
{
    LogCapture log;
    int rate = 1;
    EXPECT_EQ(RunCase("SetTheOutputRate", {&rate}), "");
    EXPECT_TRUE(log.Contains("1Hz is an invalid output samplerate for this platform"));
    int length = 7;
    int count = 0;
    EXPECT_EQ(RunCase("SetTheBuffer", {&length, &count}), "");
    EXPECT_TRUE(log.Contains("DSP ringbuffer of 7 samples (x 0) is invalid for this platform"));
    EXPECT_TRUE(Manager().GetSystem());
    // The size follows the channel count, so this shows that the output is still stereo. Render
    // itself expects the kit to report success.
    EXPECT_EQ(Render(256).size(), 256u * kOutputChannels);
}

TEST_F(ManagedAudioTest, ZonesClampAndTakeOnlyKnownPresets)
{
    EXPECT_EQ(RunCase("ZoneClamps"), "");
}

TEST_F(ManagedAudioTest, EveryMemberOfADestroyedFilterRaises)
{
    EXPECT_EQ(RunCase("DestroyedFilters"), "");
}

// A low-pass with its cutoff lowered takes a high tone down in the very
// next block.
TEST_F(ManagedAudioTest, ALowPassCutoffCountsFromTheNextBlock)
{
    SourceFrom("PlayHighTone");
    MonoObject* filter = nullptr;
    ASSERT_EQ(CallManagedStatic(Cases(), "AddLowPass", {m_ManagedSource}, &filter), "");
    // Let go by, so that the start of the tone doesn't weigh on the level measured next.
    Render(1024);
    const float open = Rms(Left(Render(1024)));
    // Without an audible tone to begin with, the comparison at the end would prove nothing.
    ASSERT_GT(open, 0.1f);
    float cutoff = 100.0f;
    ASSERT_EQ(RunCase("SetCutoff", {filter, &cutoff}), "");
    // The switch rings at the block's start; its last quarter shows the new cutoff.
    const std::vector<float> next = Left(Render(1024));
    // The last 256 of 1024 samples are the last quarter. Falling below a fourth of the open level
    // means a drop of at least 12 dB.
    EXPECT_LT(Rms(std::vector<float>(next.end() - 256, next.end())), open / 4);
}

// The script filter halves what reaches it, a block of (block length x
// channels) on the kit's thread; disabled it is skipped, throwing it is
// logged and its block is silence. A playing source's output reads in place.
TEST_F(ManagedAudioTest, ScriptFiltersRunOnTheMixersBlocks)
{
    MonoClass* halving = GetTestMonoManager().FindClassInAssemblies("HalvingFilter", "");
    ASSERT_EQ(RunManagedCase(halving, "Reset"), "");
    auto [filter, source] = PlayConstantWith("HalvingFilter");
    // Switched off before the first render, so that a single block reaching the script would show
    // in the counter.
    filter->SetEnabled(false);
    Render(1024);
    const float plain = Peak(Left(Render(1024)));
    ASSERT_GT(plain, 0.0f);
    EXPECT_EQ(StaticValue<int>(halving, "Blocks"), 0) << "disabled, it is skipped";
    EXPECT_EQ(RunCase("OutputInPlace", {source}), "");

    filter->SetEnabled(true);
    // The first render after a change is dropped and the second measured, here and below, so the
    // switch itself doesn't count.
    Render(1024);
    EXPECT_NEAR(Peak(Left(Render(1024))), plain / 2, 1e-4f);
    unsigned block = 0;
    Manager().GetSystem().getDSPBufferSize(&block, nullptr);
    const int channels = StaticValue<int>(halving, "LastChannels");
    EXPECT_GT(channels, 0);
    // The script gets interleaved floats: with a block of 1024 frames and 2 channels the array
    // holds 2048.
    EXPECT_EQ(StaticValue<int>(halving, "LastLength"), static_cast<int>(block) * channels);
    EXPECT_FALSE(StaticValue<MonoBoolean>(halving, "OnMainThread"));

    // With halving off, the first source gives the plain level again. Had the throwing filter let
    // its own constant through, the peak would rise above that.
    filter->SetEnabled(false);
    LogCapture log;
    PlayConstantWith("ThrowingFilter");
    Render(1024);
    EXPECT_NEAR(Peak(Left(Render(1024))), plain, 1e-4f) << "the first source alone";
    EXPECT_TRUE(log.Contains("InvalidOperationException: filter failed"));
}
// Destroying is refused on the mixer's thread: the unit, the behaviour and the
// game object stay, the block is filtered, and the main thread destroys them
// as usual afterwards.
TEST_F(ManagedAudioTest, AScriptFilterCannotDestroyFromItsCallback)
{
    MonoClass* destroying = GetTestMonoManager().FindClassInAssemblies("DestroyingFilter", "");
    for (bool gameObjectToo : {false, true})
    {
        for (bool atOnce : {true, false})
        {
            SCOPED_TRACE(testing::Message() << (gameObjectToo ? "game object" : "behaviour")
                                            << (atOnce ? ", at once" : ", delayed"));
            // Covers the four pairs of target and timing. Arm tells the script what to do before
            // the filter that reads it is made.
            ASSERT_EQ(RunManagedCase(destroying, "Arm", {&gameObjectToo, &atOnce}), "");
            auto [filter, source] = PlayConstantWith("DestroyingFilter");
            // Taken now, because the checks must be able to ask for objects that may no longer
            // exist.
            const int filterID = filter->GetInstanceID();
            const int gameObjectID = filter->GetGameObject()->GetInstanceID();
            LogCapture log;
            Render(1024);
            const float halved = Peak(Left(Render(1024)));
            // More than one block means that the refusal didn't stop the filter from being called.
            EXPECT_GT(StaticValue<int>(destroying, "Blocks"), 1);
            EXPECT_GT(halved, 0.0f);
            EXPECT_NE(LookUpLoadedObject(filterID), nullptr);
            EXPECT_NE(LookUpLoadedObject(gameObjectID), nullptr);
            const std::string refusal = std::string(atOnce ? "DestroyImmediate" : "Destroy") +
                                        " may only be called on the main thread; it was called on another thread "
                                        "(such as the audio thread that runs OnAudioFilterRead) and nothing was "
                                        "destroyed. Destroy the object from Update instead.";
            EXPECT_TRUE(log.Contains(refusal));
            // A delayed destruction that had been queued all the same would be carried out during
            // these two seconds of 0.02 s frames.
            for (int frame = 0; frame < 100; ++frame)
                RunFrame();
            EXPECT_NE(LookUpLoadedObject(filterID), nullptr);

            // Destroying the game object takes the filter with it, even if only the behaviour was
            // the script's target.
            DestroyObjectImmediately(LookUpLoadedObject(gameObjectID));
            EXPECT_EQ(LookUpLoadedObject(filterID), nullptr);
            // The kit has to go on mixing after the filter's unit has been taken out.
            Render(1024);
        }
    }
}

// Another speaker mode restarts the output: the source and its script filter
// are set up anew on it, and the source plays there once started again.
TEST_F(ManagedAudioTest, ASpeakerModeChangeSetsSourcesAndScriptFiltersUpAgain)
{
    MonoClass* halving = GetTestMonoManager().FindClassInAssemblies("HalvingFilter", "");
    ASSERT_EQ(RunManagedCase(halving, "Reset"), "");
    MonoObject* source = PlayConstantWith("HalvingFilter").second;
    Render(1024);
    // Checks the starting point, since a switch to mono from mono would restart nothing.
    ASSERT_EQ(OutputChannels(), kOutputChannels);
    int mono = 1;
    ASSERT_EQ(RunCase("SetTheSpeakerMode", {&mono}), "");
    EXPECT_EQ(OutputChannels(), 1);
    ASSERT_EQ(RunCase("PlayConstantOn", {source}), "");
    // Read after the restart and before rendering, so that only blocks from the new output can
    // raise it.
    const int blocks = StaticValue<int>(halving, "Blocks");
    Render(1024);
    const std::vector<float> mix = Render(1024);
    EXPECT_GT(StaticValue<int>(halving, "Blocks"), blocks);
    // The output has one channel now, so the mix is used whole and not through Left.
    EXPECT_GT(Peak(mix), 0.0f);
    EXPECT_LE(Peak(mix), 0.25f + 1e-4f) << "still halved";
}
} // namespace
