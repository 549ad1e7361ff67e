/*
 * Lists the recording drivers and records from one of them into a kit sound that ends up inside a
 * new clip. GetRecordDevices rebuilds the name map, and GetMicrophoneDeviceID reads it to give the
 * driver index that the recording calls take. StartRecord checks system, permission and arguments,
 * lets CreateRecordSound build the buffer, starts the driver on it and then wraps it in a clip.
 * Failures on that path are logged, while the polling calls answer false or 0.
 */
#include <cstdint>
#include <cstdio>
#include <string>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/UserAuthorizationManager.h"

namespace
{
constexpr int kDriverNameLength = 255;
// No file or data comes with this mode, so the create info alone must describe the sound:
// channels, format, rate and length.
constexpr std::uint32_t kRecordSoundMode =
    audiokit::mode::OpenUser | audiokit::mode::Software | audiokit::mode::TwoD;

// Keeps a format and its sample size together, so the byte count matches the format the sound is
// created in.
struct RecordFormat
{
    int format;
    int bytesPerSample;
};

// The driver's capability bits pick the format, checked in this order; the
// kit reports no float capability for its recording drivers.
RecordFormat GetRecordFormatFromCaps(std::uint32_t caps)
{
    // 16 bits win even beside wider formats: caps with both the 16 and 24 bit flags give 2 bytes
    // per sample, not 3.
    if (caps & audiokit::caps::OutputFormatPcm16)
        return {audiokit::FormatPcm16, 2};
    if (caps & audiokit::caps::OutputFormatPcm8)
        return {audiokit::FormatPcm8, 1};
    if (caps & audiokit::caps::OutputFormatPcm24)
        return {audiokit::FormatPcm24, 3};
    if (caps & audiokit::caps::OutputFormatPcm32)
        return {audiokit::FormatPcm32, 4};
    // Caps with none of these bits, 0 included, still give a format, so callers need no failure
    // path.
    return {audiokit::FormatPcm16, 2};
}

bool MicrophoneAuthorized()
{
    return GetUserAuthorizationManager().HasUserAuthorization(UserAuthorizationManager::kMicrophone);
}
} // namespace

void LogAudioKitResult(const char* message, audiokit::Result result)
{
    // Longer messages are cut at the buffer's end but stay terminated.
    char text[512];
    std::snprintf(text, sizeof(text), "%s. result=%d (%s)", message, static_cast<int>(result),
                  audiokit::ErrorString(result));
    LogConsoleMessage(text, 0, __FILE__, __LINE__, kLogError);
}

std::vector<std::string> AudioManager::GetRecordDevices()
{
    // Cleared before the early return, so a refused or failed listing leaves no stale indices and
    // the next name lookup lists again.
    m_MicrophoneNames.clear();
    std::vector<std::string> devices;
    int count = 0;
    if (!m_System || !MicrophoneAuthorized() || m_System.getRecordNumDrivers(&count) != audiokit::Ok)
        return devices;
    for (int driver = 0; driver < count; ++driver)
    {
        // Zeroed and one byte longer than the length passed on, so the name stays terminated even
        // when the kit fills that whole length.
        char reported[kDriverNameLength + 1] = {};
        m_System.getRecordDriverInfo(driver, reported, kDriverNameLength);
        std::string name = reported;
        // Drivers may share a name; later ones get a counter so every name picks one driver.
        for (int counter = 1; m_MicrophoneNames.count(name) != 0; ++counter)
            name = std::string(reported) + " " + std::to_string(counter);
        // Three drivers reporting "Mic" are stored as "Mic", "Mic 1" and "Mic 2" for drivers 0, 1
        // and 2.
        m_MicrophoneNames.emplace(name, driver);
        devices.push_back(name);
    }
    return devices;
}

int AudioManager::GetMicrophoneDeviceID(const std::string& name)
{
    // A filled map is not refreshed here, so changed drivers show up only after another
    // GetRecordDevices call.
    if (m_MicrophoneNames.empty())
        GetRecordDevices();
    const auto found = m_MicrophoneNames.find(name);
    return found != m_MicrophoneNames.end() ? found->second : 0;
}

// Needs an existing system, which StartRecord checks beforehand.
audiokit::Sound AudioManager::CreateRecordSound(int device, int lengthSec, int frequency)
{
    std::uint32_t caps = 0;
    if (const audiokit::Result result = m_System.getRecordDriverCaps(device, &caps, nullptr, nullptr);
        result != audiokit::Ok)
    {
        LogAudioKitResult("Failed to get record driver caps", result);
        return {};
    }
    const RecordFormat format = GetRecordFormatFromCaps(caps);
    // Long recordings at high rates pass 32 bits; such a size is refused, not wrapped.
    const std::int64_t bytes = std::int64_t{lengthSec} * frequency * format.bytesPerSample;
    // At 44100 Hz with 2 bytes per sample, 10 seconds take 882000 bytes; 48695 seconds still pass
    // and 48696 are refused.
    if (bytes <= 0 || bytes > std::int64_t{UINT32_MAX})
    {
        char text[256];
        std::snprintf(text, sizeof(text),
                      "A recording of %d seconds at %d Hz (%lld bytes) does not fit the recording buffer", lengthSec,
                      frequency, static_cast<long long>(bytes));
        LogConsoleMessage(text, 0, __FILE__, __LINE__, kLogError);
        return {};
    }
    audiokit::CreateSoundInfo info;
    info.channels = 1;
    info.format = format.format;
    info.defaultFrequency = frequency;
    // The length is in bytes, and the range check above makes this cast lossless.
    info.length = static_cast<unsigned>(bytes);
    audiokit::Sound sound;
    if (const audiokit::Result result = m_System.createSound(nullptr, kRecordSoundMode, &info, &sound);
        result != audiokit::Ok)
    {
        LogAudioKitResult("Failed to create sound clip for recording", result);
        return {};
    }
    return sound;
}

void AudioManager::EndRecord(int device)
{
    if (m_System)
        m_System.recordStop(device);
}

bool AudioManager::IsRecording(int device)
{
    bool recording = false;
    return m_System && m_System.isRecording(device, &recording) == audiokit::Ok && recording;
}

// 0 stands for the buffer's start as well as for a missing answer, so it alone does not prove that
// a recording runs.
unsigned AudioManager::GetRecordPosition(int device)
{
    unsigned position = 0;
    if (!m_System || m_System.getRecordPosition(device, &position) != audiokit::Ok)
        return 0;
    return position;
}

void AudioManager::GetDeviceCaps(int device, int* minFrequency, int* maxFrequency)
{
    std::uint32_t caps = 0;
    if (const audiokit::Result result = m_System.getRecordDriverCaps(device, &caps, minFrequency, maxFrequency);
        result != audiokit::Ok)
        LogAudioKitResult("Failed to get record driver caps", result);
}

AudioClip* AudioManager::StartRecord(int device, bool loop, int lengthSec, int frequency)
{
    if (!m_System || !MicrophoneAuthorized())
        return nullptr;
    if (lengthSec <= 0)
    {
        LogConsoleMessage("Length of the recording must be greater than zero (0)", 0, __FILE__, __LINE__, kLogError);
        return nullptr;
    }
    if (frequency <= 0)
    {
        LogConsoleMessage("Frequency must be greater than zero (0)", 0, __FILE__, __LINE__, kLogError);
        return nullptr;
    }
    audiokit::Sound sound = CreateRecordSound(device, lengthSec, frequency);
    if (!sound)
        return nullptr;
    // The driver starts before a clip exists, so a failed start leaves no object to destroy.
    if (const audiokit::Result result = m_System.recordStart(device, sound, loop); result != audiokit::Ok)
    {
        LogAudioKitResult("Starting Microphone failed", result);
        // No clip holds the sound yet, so it would leak if it were not released here.
        sound.release();
        return nullptr;
    }
    auto* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Defaults go in before the sound and the name, so resetting cannot undo either.
    clip->Reset();
    clip->InitWithSound(sound);
    clip->SetName("Microphone");
    RegisterRuntimeCreatedObject(clip);
    return clip;
}
