/*
 * Builds what the audio benchmarks run on: one started audio manager, fresh clips, and the bytes
 * to fill them with. Wav16 turns samples into a WAV file in memory, StoredClip wraps encoded sound
 * in a clip's serialized layout, and ReadFields plays that layout back into a clip through the
 * engine's own reader. The manager is made once, on the first call to StartedAudioManager, which
 * also registers the engine's classes, so it has to run before NewClip.
 */
#include "bench/audio/AudioBenchSupport.h"

#include "External/audiokit/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/StreamedReadTransfer.h"

namespace
{
// Writes the low byte first whatever the host's byte order: 44100, or 0xAC44, becomes 44 AC 00 00.
void Append32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}
} // namespace

AudioManager& StartedAudioManager()
{
    static AudioManager* manager = [] {
        // Static because the kit is handed its address and the lambda returns long before the
        // benchmarks end.
        static audiokit::OfflineSettings settings;
        audiokit::SetOfflineForTests(&settings);
        RegisterAllClasses();
        InitializeClassRegistry();
        GetMessageHandler().InitializeMessageIdentifiers();
        InitializeMessageHandlers();
        auto* made = static_cast<AudioManager*>(CreateObjectOfClass<AudioManager>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(made);
        SetGlobalManager(kAudioManagerSlot, made);
        made->FinishLoad(0);
        return made;
    }();
    return *manager;
}

AudioClip& NewClip()
{
    auto* clip = static_cast<AudioClip*>(CreateObjectOfClass<AudioClip>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(clip);
    return *clip;
}

std::vector<std::uint8_t> StoredClip(int type, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> bytes;
    Append32(bytes, 0);
    Append32(bytes, 0);
    Append32(bytes, static_cast<std::uint32_t>(type));
    // One byte for the flag and three of padding, so the next word starts at offset 16, a multiple
    // of four.
    bytes.insert(bytes.end(), {1, 0, 0, 0});
    Append32(bytes, AudioClip::kDecompressOnLoad);
    Append32(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    // The data starts at offset 24, so 5 data bytes end at 29 and take three zeros to reach 32.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    return bytes;
}

void ReadFields(AudioClip& clip, const std::vector<std::uint8_t>& bytes)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader cache(buffer);
    StreamedReadTransfer transfer;
    transfer.GetCachedReader().InitRead(cache, 0, bytes.size());
    clip.VirtualTransfer(transfer);
    // Ends the read while the cache and buffer, both locals, still exist.
    transfer.GetCachedReader().End();
}

std::vector<std::uint8_t> Wav16(const std::vector<std::int16_t>& samples)
{
    std::vector<std::uint8_t> bytes;
    const auto text = [&bytes](const char* chars) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(chars[i]));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    text("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36.
    Append32(bytes, 36 + dataBytes);
    text("WAVE");
    text("fmt ");
    Append32(bytes, 16);
    // Two 16-bit fields in one word, low half first: format 1 (PCM), then 2 channels.
    Append32(bytes, 1 | (2u << 16));
    Append32(bytes, kBenchRate);
    Append32(bytes, kBenchRate * 4);
    // Again two halves: 4 bytes per stereo frame, then 16 bits per sample.
    Append32(bytes, 4 | (16u << 16));
    text("data");
    Append32(bytes, dataBytes);
    for (std::int16_t sample : samples)
    {
        bytes.push_back(static_cast<std::uint8_t>(sample));
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8));
    }
    return bytes;
}
