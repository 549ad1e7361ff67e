/*
 * Builds audio clips for tests without asset files or a sound device. A StoredClip describes the
 * fields, StoredClipBytes turns them into the serialized form, and the fixture's LoadClip reads
 * those bytes into a new clip and finishes its load. ScopedOfflineAudioManager supplies the
 * manager that the load needs, so it must exist before a clip is loaded and must outlive the
 * clips. The fixture keeps that order in SetUp and TearDown.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "External/audiokit/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// A 16-bit PCM WAV file of the given interleaved samples.
inline std::vector<std::uint8_t> MakeWav16(const std::vector<std::int16_t>& samples, int channels, int rate)
{
    std::vector<std::uint8_t> bytes;
    const auto text = [&bytes](const char* chars) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(chars[i]));
    };
    // Appends the low byte first, as WAV requires: word(44, 4) adds 44, 0, 0, 0.
    const auto word = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    text("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of the fmt chunk and 8
    // of the data chunk's header make 36. Four mono samples give 36 + 8 = 44.
    word(36 + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    word(16, 4);
    word(1, 2);
    word(static_cast<std::uint32_t>(channels), 2);
    word(static_cast<std::uint32_t>(rate), 4);
    // Bytes per second, followed by bytes per frame: stereo at 8000 Hz gives 32000 and 4.
    word(static_cast<std::uint32_t>(rate * channels * 2), 4);
    word(static_cast<std::uint32_t>(channels * 2), 2);
    word(16, 2);
    text("data");
    word(dataBytes, 4);
    for (std::int16_t sample : samples)
        word(static_cast<std::uint16_t>(sample), 2);
    return bytes;
}

// The defaults give a 3D, non-hardware clip that is decompressed on load and has no data, so a
// test sets only the fields it is about.
struct StoredClip
{
    std::string name = "clip";
    int format = 0;
    int type = 0;
    bool is3D = true;
    bool useHardware = false;
    int stream = AudioClip::kDecompressOnLoad;
    std::vector<std::uint8_t> data;
};

// A clip's fields as the streamed form holds them, data inline.
inline std::vector<std::uint8_t> StoredClipBytes(const StoredClip& clip)
{
    std::vector<std::uint8_t> bytes;
    AppendStreamedString(bytes, clip.name);
    AppendStreamedCount(bytes, static_cast<std::uint32_t>(clip.format));
    AppendStreamedCount(bytes, static_cast<std::uint32_t>(clip.type));
    bytes.push_back(clip.is3D ? 1 : 0);
    bytes.push_back(clip.useHardware ? 1 : 0);
    // Pads the two one-byte flags to four bytes.
    bytes.insert(bytes.end(), 2, 0);
    AppendStreamedCount(bytes, static_cast<std::uint32_t>(clip.stream));
    AppendStreamedCount(bytes, static_cast<std::uint32_t>(clip.data.size()));
    bytes.insert(bytes.end(), clip.data.begin(), clip.data.end());
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    return bytes;
}

// A started audio manager in the global slot while it lives; every kit system
// made meanwhile renders offline with the settings given.
class ScopedOfflineAudioManager
{
public:
    explicit ScopedOfflineAudioManager(const audiokit::OfflineSettings& settings)
    {
        // Set before the manager is made and started, so that the system it starts is already
        // offline.
        audiokit::SetOfflineForTests(&settings);
        m_Previous = GetGlobalManager(kAudioManagerSlot);
        m_Manager = NewTestObject<AudioManager>();
        SetGlobalManager(kAudioManagerSlot, m_Manager);
        m_Manager->FinishLoad(0);
    }
    ~ScopedOfflineAudioManager()
    {
        // Undoes the constructor: the slot stops pointing at the manager before the manager is
        // destroyed, and offline mode ends only after that.
        SetGlobalManager(kAudioManagerSlot, m_Previous);
        DestroyObjectLocked(m_Manager);
        audiokit::SetOfflineForTests(nullptr);
    }
    // A copy would destroy the same manager a second time.
    ScopedOfflineAudioManager(const ScopedOfflineAudioManager&) = delete;
    ScopedOfflineAudioManager& operator=(const ScopedOfflineAudioManager&) = delete;
    AudioManager* Get() const { return m_Manager; }

private:
    Object* m_Previous = nullptr;
    AudioManager* m_Manager = nullptr;
};

// A started manager in the global slot; every kit system made meanwhile
// renders offline. Clips made here are destroyed with the fixture.
class AudioClipTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Audio.emplace(m_Settings);
        m_Manager = m_Audio->Get();
    }
    void TearDown() override
    {
        // Clips go while the manager and its kit system still exist, since their sounds were made
        // by that system.
        for (AudioClip* clip : m_Clips)
            DestroyObjectLocked(clip);
        m_Audio.reset();
    }

    // Hands the clip to TearDown, which destroys it; a test must not destroy a kept clip itself.
    AudioClip& Keep(AudioClip* clip)
    {
        m_Clips.push_back(clip);
        return *clip;
    }
    // A clip read from its stored fields and loaded.
    AudioClip& LoadClip(const StoredClip& stored)
    {
        AudioClip& clip = Keep(NewTestObject<AudioClip>());
        ReadObjectBytes(clip, StoredClipBytes(stored));
        clip.FinishLoad(kDidLoadFromDisk);
        return clip;
    }

    // Passed on by address, so it is declared ahead of m_Audio and outlives it.
    audiokit::OfflineSettings m_Settings;
    AudioManager* m_Manager = nullptr;
    std::vector<AudioClip*> m_Clips;

private:
    std::optional<ScopedOfflineAudioManager> m_Audio;
};
