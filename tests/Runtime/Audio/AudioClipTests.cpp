/*
 * Follows a clip from its stored bytes to a playing channel: serialization, the sound mode worked
 * out from its fields, loading, instances for simultaneous plays, script-made clips, and shutdown
 * and restart of the kit. Tests about stored fields stop after reading the bytes, while those that
 * need a sound use LoadClip, which also finishes the load. What happens to the clip's own data is
 * a recurring point: samples free it once loaded, whereas streams from memory keep it. That
 * difference decides how a restart gets the sound back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "Encoders.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "tests/Runtime/Audio/AudioClipTestSupport.h"
#include "tests/Runtime/Audio/ScriptArrayRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
namespace mode = audiokit::mode;
// The two bases share 0x4008002 and differ in one bit each, 0x10 for 3D and 0x08 for 2D. They are
// written as numbers so that the expected modes do not depend on the code being tested.
constexpr std::uint32_t kBase3D = 0x4008012;
constexpr std::uint32_t kBase2D = 0x400800A;

// Climbs by 16 per sample and wraps every 4096 samples: index 2047 gives 32752 and index 2048
// gives -32768.
std::vector<std::int16_t> Ramp(std::size_t count)
{
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(i * 16);
    return samples;
}

// A mono sine at half scale. A step of 0.0627 radians per sample at 44100 Hz is about 440 Hz.
std::vector<float> Tone(int seconds)
{
    std::vector<float> tone(static_cast<std::size_t>(44100 * seconds));
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(static_cast<float>(i) * 0.0627f);
    return tone;
}

std::vector<std::uint8_t> Mp3Tone(int seconds)
{
    return audiokit::test::encodeMp3(Tone(seconds), 1, 44100);
}

// Vorbis kept in memory has no compressed-sample form: it streams from memory.
StoredClip VorbisStreamFromMemory()
{
    StoredClip stored;
    stored.type = audiokit::SoundTypeOggVorbis;
    stored.stream = AudioClip::kCompressedInMemory;
    stored.data = audiokit::test::encodeVorbis(Tone(1), 1, 44100);
    return stored;
}

// The scripting host as tests see it: every read fills the array with one value.
class FillingRuntime final : public ScriptArrayRuntime
{
public:
    // Records which arrays were handed in and the largest size seen, so a test can tell whether a
    // single buffer is reused and how big the pieces are.
    bool InvokeWithFloatArray(Object&, ScriptingMethod*, ScriptingObject* array) override
    {
        const std::span<float> samples = Samples(array);
        arrays.insert(array);
        largestRead = std::max(largestRead, samples.size());
        std::fill(samples.begin(), samples.end(), value);
        return true;
    }
    bool InvokeWithInt(Object&, ScriptingMethod*, int position) override
    {
        lastPosition = position;
        return true;
    }

    float value = 0.25f;
    std::set<ScriptingObject*> arrays;
    std::size_t largestRead = 0;
    int lastPosition = -1;
};
} // namespace

class AudioClipTest : public AudioClipTestBase
{
};

TEST_F(AudioClipTest, InlineDataRoundTripsByteExact)
{
    StoredClip stored;
    stored.name = "tone";
    stored.format = 2;
    stored.type = 20;
    stored.is3D = false;
    stored.stream = AudioClip::kCompressedInMemory;
    // Five bytes are not a multiple of four, so the padding after the data is covered too. The
    // load is never finished, which keeps these made-up bytes away from the kit.
    stored.data = {1, 2, 3, 4, 5};
    AudioClip& clip = Keep(NewTestObject<AudioClip>());
    const std::vector<std::uint8_t> bytes = StoredClipBytes(stored);
    EXPECT_EQ(ReadObjectBytes(clip, bytes), bytes.size());
    EXPECT_EQ(WriteObjectBytes(clip), bytes);
    EXPECT_EQ(clip.GetAudioData().size(), 5u);
    EXPECT_FALSE(clip.Is3D());
}

TEST_F(AudioClipTest, StreamedClipsReadTheirPlaceInTheStreamedResourceFile)
{
    StoredClip stored;
    stored.stream = AudioClip::kStreamFromResource;
    std::vector<std::uint8_t> bytes = StoredClipBytes(stored);
    // With no inline data, the record ends in a four-byte count of zero. It is cut off and
    // replaced by the size and offset of the data in the resource file.
    bytes.resize(bytes.size() - 4);
    AppendStreamedCount(bytes, 4096);
    AppendStreamedCount(bytes, 128);

    AudioClip& clip = Keep(NewTestObject<AudioClip>());
    ResourceImage image("level.resS", 0);
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader cache(buffer);
    StreamedReadTransfer transfer;
    // The record holds no path; the clip gets "level.resS" from the image set in this slot.
    transfer.GetCachedReader().SetResourceImage(ResourceImageGroup::kStreamedSlot, &image);
    transfer.GetCachedReader().InitRead(cache, 0, bytes.size());
    clip.VirtualTransfer(transfer);
    EXPECT_EQ(transfer.GetCachedReader().End(), bytes.size());
    EXPECT_EQ(clip.GetResourcePath(), "level.resS");
    EXPECT_EQ(clip.GetResourceSize(), 4096u);
    EXPECT_EQ(clip.GetResourceOffset(), 128u);
    EXPECT_TRUE(clip.GetAudioData().empty());
    EXPECT_EQ(clip.CalculateSoundMode(), kBase3D | mode::Software | mode::CreateStream);
    EXPECT_EQ(clip.FillCreateInfo().fileOffset, 128u);
    // Written back, the data is inline (and empty).
    EXPECT_EQ(WriteObjectBytes(clip), StoredClipBytes(stored));
}

TEST_F(AudioClipTest, SoundModesFollowWhereTheDataLives)
{
    // In memory, the MPEG clip adds 0x200 to 0x840, while the raw and unknown types add 0x80
    // instead, giving 0x8C0. Only the stored fields are read, since the mode must not need a
    // loaded sound.
    const struct
    {
        const char* name;
        bool is3D;
        int stream;
        int type;
        std::uint32_t expected;
    } cases[] = {
        {"decompressed 3D", true, AudioClip::kDecompressOnLoad, 20, kBase3D | 0x840},
        {"decompressed 2D", false, AudioClip::kDecompressOnLoad, 20, kBase2D | 0x840},
        {"compressed MPEG", true, AudioClip::kCompressedInMemory, 13, kBase3D | 0x840 | 0x200},
        {"compressed raw", true, AudioClip::kCompressedInMemory, 16, kBase3D | 0x8C0},
        {"compressed unknown", true, AudioClip::kCompressedInMemory, 0, kBase3D | 0x8C0},
    };
    for (const auto& c : cases)
    {
        StoredClip stored;
        stored.is3D = c.is3D;
        stored.stream = c.stream;
        stored.type = c.type;
        AudioClip& clip = Keep(NewTestObject<AudioClip>());
        ReadObjectBytes(clip, StoredClipBytes(stored));
        EXPECT_EQ(clip.CalculateSoundMode(), c.expected) << c.name;
    }
}

TEST_F(AudioClipTest, ADecompressedSampleFreesItsDataAndReadsItsFormatBack)
{
    StoredClip stored;
    // 44100 interleaved samples in two channels are 22050 frames, which last one second at 22050
    // Hz.
    stored.data = MakeWav16(Ramp(22050 * 2), 2, 22050);
    AudioClip& clip = LoadClip(stored);
    EXPECT_EQ(clip.GetLoadState(), AudioClip::kLoaded);
    EXPECT_TRUE(clip.GetAudioData().empty());
    EXPECT_EQ(clip.GetFrequency(), 22050);
    EXPECT_EQ(clip.GetChannelCount(), 2);
    EXPECT_EQ(clip.GetBitsPerSample(), 16);
    // The stored type was left at 0, so this value can only have been read back from the created
    // sound.
    EXPECT_EQ(clip.GetType(), audiokit::SoundTypeWav);
    EXPECT_EQ(clip.GetSampleCount(), 22050u);
    EXPECT_FLOAT_EQ(clip.GetLengthSeconds(), 1.0f);
    EXPECT_GT(clip.GetMemorySize(), 0u);
    // Sounds are made looping for channels, but loop off.
    std::uint32_t soundMode = 0;
    clip.GetSound().getMode(&soundMode);
    EXPECT_TRUE(soundMode & mode::LoopOff);
}

TEST_F(AudioClipTest, ACompressedMpegClipStaysASampleAndFreesItsData)
{
    StoredClip stored;
    stored.type = audiokit::SoundTypeMpeg;
    stored.stream = AudioClip::kCompressedInMemory;
    stored.data = Mp3Tone(1);
    AudioClip& clip = LoadClip(stored);
    ASSERT_TRUE(clip.GetSound());
    // Of these two bits only 0x200 may be set: the clip is a compressed sample and not a stream,
    // which is also why it has no stream instances below.
    EXPECT_EQ(clip.CalculateSoundMode() & 0x280, 0x200u);
    EXPECT_TRUE(clip.GetAudioData().empty());
    EXPECT_EQ(clip.GetStreamInstanceCount(), 0u);
}

TEST_F(AudioClipTest, UnsupportedDataIsTriedOnceMoreAsMpeg)
{
    // The kit has no decoder for type 22 and answers "unsupported".
    StoredClip stored;
    stored.type = 22;
    stored.data = Mp3Tone(1);
    AudioClip& clip = LoadClip(stored);
    EXPECT_TRUE(clip.GetSound());

    StoredClip garbage;
    garbage.type = audiokit::SoundTypeWav;
    // Neither a WAV nor an MPEG file, so no sound can come of it. The clip stays unloaded and the
    // manager keeps the error.
    garbage.data = std::vector<std::uint8_t>(64, 7);
    AudioClip& broken = LoadClip(garbage);
    EXPECT_FALSE(broken.GetSound());
    EXPECT_EQ(broken.GetLoadState(), AudioClip::kNotLoaded);
    EXPECT_NE(m_Manager->GetLastError(), 0);
}

TEST_F(AudioClipTest, WithoutAKitSystemNothingIsCreated)
{
    // Only the global slot is emptied. The fixture's manager lives on and is put back at the end,
    // so teardown finds the usual state.
    SetGlobalManager(kAudioManagerSlot, nullptr);
    StoredClip stored;
    stored.data = MakeWav16(Ramp(100), 1, 8000);
    AudioClip& clip = LoadClip(stored);
    EXPECT_FALSE(clip.GetSound());
    EXPECT_EQ(clip.GetLoadState(), AudioClip::kNotLoaded);
    EXPECT_FALSE(clip.CreateChannel());
    SetGlobalManager(kAudioManagerSlot, m_Manager);
}

TEST_F(AudioClipTest, SimultaneousPlaysOfASoftwareStreamGetInstancesThatAreReused)
{
    StoredClip stored = VorbisStreamFromMemory();
    stored.is3D = false;
    AudioClip& clip = LoadClip(stored);
    // Loading already makes the first instance, and the data stays because the stream decodes from
    // it while playing.
    EXPECT_EQ(clip.GetStreamInstanceCount(), 1u);
    EXPECT_FALSE(clip.GetAudioData().empty());

    std::vector<audiokit::Channel> channels;
    for (int i = 0; i < 3; ++i)
        channels.push_back(clip.CreateChannel());
    // The first play takes the instance made by the load and the other two add one each: 1 + 2 =
    // 3.
    EXPECT_EQ(clip.GetStreamInstanceCount(), 3u);
    for (audiokit::Channel channel : channels)
    {
        std::uint32_t channelMode = 0;
        channel.getMode(&channelMode);
        EXPECT_TRUE(channelMode & mode::TwoD);
    }
    // Stopping a channel frees its instance, so the next play takes that one and the count stays
    // at 3.
    channels[1].stop();
    EXPECT_TRUE(clip.CreateChannel());
    EXPECT_EQ(clip.GetStreamInstanceCount(), 3u);
}

TEST_F(AudioClipTest, AHardwareStreamIsMadeAnewForEachPlay)
{
    StoredClip stored = VorbisStreamFromMemory();
    stored.useHardware = true;
    AudioClip& clip = LoadClip(stored);
    // The clip counts as loaded although it has no sound yet: a hardware stream gets its sound in
    // CreateChannel, and a later play replaces it.
    EXPECT_EQ(clip.GetLoadState(), AudioClip::kLoaded);
    EXPECT_FALSE(clip.GetSound());
    const audiokit::Channel first = clip.CreateChannel();
    EXPECT_TRUE(first);
    const audiokit::Sound firstSound = clip.GetSound();
    EXPECT_TRUE(clip.CreateChannel());
    EXPECT_FALSE(clip.GetSound() == firstSound);
    EXPECT_EQ(clip.GetStreamInstanceCount(), 0u);
}

TEST_F(AudioClipTest, AScriptClipAsksItsScriptForSamplesInPieces)
{
    FillingRuntime runtime;
    SetManagedRuntimeAccess(&runtime);
    AudioClip& clip = Keep(NewTestObject<AudioClip>());
    clip.CreateUserSound("voice", 44100, 2, 44100, true, false);
    // 44100 frames of 2 channels with 4 bytes per float: 44100 * 2 * 4 = 352800.
    EXPECT_EQ(clip.FillCreateInfo().length, 352800u);
    EXPECT_EQ(clip.CalculateSoundMode(), kBase3D | 0x440);
    ASSERT_TRUE(clip.GetSound());
    EXPECT_EQ(runtime.largestRead, AudioManager::kScriptReaderCapacity);
    std::vector<float> samples(8, 0.0f);
    // The offset is in frames, so the last four stereo frames fill exactly eight samples.
    clip.GetData(samples.data(), samples.size(), 44100 - 4);
    EXPECT_EQ(samples, std::vector<float>(8, 0.25f));
    // All the reads went through one array, which is reused from piece to piece.
    EXPECT_EQ(runtime.arrays.size(), 1u);
    EXPECT_STREQ(clip.GetName(), "voice");

    AudioClip& streamed = Keep(NewTestObject<AudioClip>());
    streamed.CreateUserSound("live", 1000, 1, 8000, false, true);
    EXPECT_EQ(streamed.CalculateSoundMode(), kBase2D | 0x4C0);
    EXPECT_TRUE(streamed.CreateChannel());
    // The runtime is a local object, so it must be taken out before it goes out of scope; the
    // clips live on until TearDown.
    SetManagedRuntimeAccess(nullptr);
}

TEST_F(AudioClipTest, AScriptClipTooLargeForTheKitIsRefused)
{
    LogCapture log;
    AudioClip& clip = Keep(NewTestObject<AudioClip>());
    // 2^28 frames * 16 channels * 4 bytes = 2^34 bytes. In 32 bits that would wrap to 0, so the
    // size has to be worked out in a wider type to be refused.
    clip.CreateUserSound("huge", 1 << 28, 16, 44100, true, true);
    EXPECT_FALSE(clip.GetSound());
    EXPECT_TRUE(log.Contains("An audio clip of 16 channels and 268435456 samples (17179869184 bytes) cannot be "
                             "created"));
}

TEST_F(AudioClipTest, ShutdownReleasesClipSoundsAndRestartMakesThemAgain)
{
    // A stream from memory still has its data, so the restart can make the sound again without any
    // file. The new sound must be a different handle from the old one.
    AudioClip& clip = LoadClip(VorbisStreamFromMemory());
    const audiokit::Sound before = clip.GetSound();
    m_Manager->ShutdownAudio();
    EXPECT_FALSE(clip.GetSound());
    m_Manager->RestartAudioSystem();
    EXPECT_TRUE(clip.GetSound());
    EXPECT_TRUE(clip.CreateChannel());
    EXPECT_FALSE(before == clip.GetSound());
}

TEST_F(AudioClipTest, ARestartRereadsAFreedSampleFromItsFile)
{
    quorva::test::TemporaryDirectory folder;
    // The restart needs this manager to find the clip's file again, because the sample freed its
    // data after loading.
    PathNamePersistentManager persistent(2);
    StoredClip stored;
    stored.data = MakeWav16(std::vector<std::int16_t>(800, 1000), 1, 8000);
    SerializedFileWriter writer;
    writer.AddObjectBytes(1, AudioClip::kClassID, StoredClipBytes(stored));
    ASSERT_TRUE(writer.WriteToFile(folder.file("clips.assets")));
    persistent.SetPathRemap("clips", folder.file("clips.assets"));

    // File ID 1 is the ID given to AddObjectBytes above. The clip is not passed to Keep, because
    // TearDown would destroy it only after the local manager is gone.
    auto* clip = DynamicCast<AudioClip>(ResolveObjectReference(persistent.GetInstanceIDFromPathAndFileID("clips", 1)));
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->GetSound());
    EXPECT_TRUE(clip->GetAudioData().empty());
    m_Manager->RestartAudioSystem();
    EXPECT_TRUE(clip->GetSound());
    EXPECT_EQ(clip->GetSampleCount(), 800u);
    EXPECT_TRUE(clip->CreateChannel());
    // Gone before its file's manager.
    DestroyObjectLocked(clip);
}
