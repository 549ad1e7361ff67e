#pragma once
// The recorder's input queue: 16 kHz mono 16-bit samples captured into three
// buffers of half a second that the owner hands back once it has used them.
// Full buffers reach the input callback on the queue's own thread, never on
// the main thread. The queue keeps a level meter of the newest 50 ms, linear
// and in decibels, that any thread may read.
//
// The sound comes from the capture source chosen for the process: a WAV file
// standing in for the microphone (tests, `quorva --voice`), else ALSA's
// capture device. A file is replayed at its true pace unless told otherwise,
// so silence detection sees the same levels a microphone would give; once it
// ends the meter reads silence.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace audiokit {
class CaptureSource;
}

namespace media {

struct AudioLevel {
    float averagePower = 0;
    float peakPower = 0;
};

struct AudioQueueBuffer {
    std::vector<std::int16_t> samples;  // capacity: the buffer's byte size / 2
    std::size_t byteSize = 0;           // valid bytes
};

class AudioInputQueue {
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kBytesPerPacket = 2;
    static constexpr int kBufferCount = 3;
    // The meter's window; also how much is read from the source at a time.
    static constexpr int kMeterFrames = kSampleRate / 20;
    static constexpr float kSilenceDecibels = -120;

    // packetCount is the number of samples of the buffer that were filled.
    using InputCallback = std::function<void(AudioInputQueue& queue, AudioQueueBuffer& buffer, std::uint32_t packetCount)>;

    // Where every new queue records from: a WAV file, or "" for the capture
    // device. realTime false replays a file as fast as the callback takes it.
    static void setCaptureSource(std::string wavPath, bool realTime = true);

    explicit AudioInputQueue(InputCallback callback);
    ~AudioInputQueue();
    AudioInputQueue(const AudioInputQueue&) = delete;
    AudioInputQueue& operator=(const AudioInputQueue&) = delete;

    // A buffer of byteSize bytes owned by the queue; not yet enqueued.
    AudioQueueBuffer& allocateBuffer(std::size_t byteSize);
    // Gives the buffer to the queue to be filled; any thread, also the callback.
    void enqueueBuffer(AudioQueueBuffer& buffer);
    // Starts capturing. A source that cannot be opened (no capture device,
    // an unreadable file) is logged and answered with false and the reason
    // in error; the queue then stays stopped.
    bool start(std::string* error = nullptr);
    // Immediate: the buffer being filled is dropped and no callback runs once
    // this returns. Not from inside the callback.
    void stop();
    bool isRunning() const { return running_.load(); }

    AudioLevel currentLevel() const;
    AudioLevel currentLevelDecibels() const;

private:
    void run(std::unique_ptr<audiokit::CaptureSource> source, bool realTime);
    AudioQueueBuffer* nextBuffer();
    void meter(const float* samples, int count);

    InputCallback callback_;
    std::vector<std::unique_ptr<AudioQueueBuffer>> buffers_;
    std::mutex mutex_;
    std::condition_variable enqueued_;
    std::deque<AudioQueueBuffer*> ready_;
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::atomic<float> average_{0};
    std::atomic<float> peak_{0};
};

}  // namespace media
