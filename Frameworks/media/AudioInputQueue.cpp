/*
 * Records on a worker thread that start() launches and stop() joins. The owner enqueues buffers;
 * the worker waits for one, fills it from the capture source in meter-sized reads, converts the
 * floats to 16-bit samples and hands it to the callback. The mutex guards the buffer lists, while
 * the running flag and the levels are atomics, so the meter can be read without a lock. The source
 * is picked from settings shared by the process and is wrapped in a converter when its format
 * differs.
 */
#include "Frameworks/media/AudioInputQueue.h"

#include "External/audiokit/output/OutputDevice.h"
#include "External/audiokit/output/WavCapture.h"
#include "Frameworks/foundation/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace media {

namespace {

// Shared by all queues and read when one starts, so a change does not reach a recording already
// under way.
struct CaptureChoice {
    std::mutex mutex;
    std::string wavPath;
    bool realTime = true;
};

CaptureChoice& captureChoice()
{
    static CaptureChoice choice;
    return choice;
}

// A finished recording in another format, mixed down to mono and resampled
// (linearly) to the queue's rate, served like a capture source.
class ConvertedCapture final : public audiokit::CaptureSource {
public:
    // Drains the source completely here, so it must be one that ends, and the source is not needed
    // after construction.
    explicit ConvertedCapture(audiokit::CaptureSource& source)
    {
        const int channels = std::max(1, source.channels());
        std::vector<float> mono;
        std::vector<float> chunk(static_cast<std::size_t>(4096 * channels));
        for (int got = 0; (got = source.read(chunk.data(), 4096)) > 0;) {
            for (int frame = 0; frame < got; ++frame) {
                float sum = 0;
                for (int channel = 0; channel < channels; ++channel)
                    sum += chunk[static_cast<std::size_t>(frame * channels + channel)];
                mono.push_back(sum / static_cast<float>(channels));
            }
        }
        const double step = static_cast<double>(source.rate()) / AudioInputQueue::kSampleRate;
        // Stops while a next sample still exists, since each output blends two neighbours. From
        // 8000 Hz the step is 0.5, so position 0.5 yields the mean of samples 0 and 1.
        for (double position = 0; position + 1 < static_cast<double>(mono.size()); position += step) {
            const auto index = static_cast<std::size_t>(position);
            const auto fraction = static_cast<float>(position - static_cast<double>(index));
            samples_.push_back(mono[index] * (1 - fraction) + mono[index + 1] * fraction);
        }
    }

    int rate() const override { return AudioInputQueue::kSampleRate; }
    int channels() const override { return 1; }
    int read(float* interleaved, int frames) override
    {
        // Never copies past the end; once all is served this gives 0, which the worker takes as
        // the end of the sound.
        const std::size_t count = std::min(static_cast<std::size_t>(frames), samples_.size() - next_);
        std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(next_), count, interleaved);
        next_ += count;
        return static_cast<int>(count);
    }

private:
    std::vector<float> samples_;
    std::size_t next_ = 0;
};

std::unique_ptr<audiokit::CaptureSource> openSource(bool* realTime, std::string* error)
{
    std::string path;
    {
        // The lock covers only the copying of the settings, not the opening of the source. Pacing
        // applies to files alone, so an empty path switches it off.
        std::lock_guard lock(captureChoice().mutex);
        path = captureChoice().wavPath;
        *realTime = captureChoice().realTime && !path.empty();
    }
    std::unique_ptr<audiokit::CaptureSource> source =
        audiokit::OpenCapture(path, AudioInputQueue::kSampleRate, 1, error);
    if (!source) {
        PLAIN_LOG("Cannot record: %s", error->c_str());
        return nullptr;
    }
    if (source->rate() != AudioInputQueue::kSampleRate || source->channels() != 1)
        return std::make_unique<ConvertedCapture>(*source);
    return source;
}

float decibels(float linear)
{
    // The logarithm is undefined for 0, so silence gets the floor directly. A level of 0.5 gives
    // about -6 dB, and 1 gives 0.
    return linear > 0 ? std::max(AudioInputQueue::kSilenceDecibels, 20 * std::log10(linear))
                      : AudioInputQueue::kSilenceDecibels;
}

}  // namespace

void AudioInputQueue::setCaptureSource(std::string wavPath, bool realTime)
{
    std::lock_guard lock(captureChoice().mutex);
    captureChoice().wavPath = std::move(wavPath);
    captureChoice().realTime = realTime;
}

AudioInputQueue::AudioInputQueue(InputCallback callback) : callback_(std::move(callback)) {}

AudioInputQueue::~AudioInputQueue()
{
    // Destroying a thread that is still joinable would end the program.
    stop();
}

AudioQueueBuffer& AudioInputQueue::allocateBuffer(std::size_t byteSize)
{
    // Each buffer has its own allocation, so the references handed out stay valid when the list
    // grows.
    auto buffer = std::make_unique<AudioQueueBuffer>();
    buffer->samples.resize(byteSize / kBytesPerPacket);
    std::lock_guard lock(mutex_);
    buffers_.push_back(std::move(buffer));
    return *buffers_.back();
}

void AudioInputQueue::enqueueBuffer(AudioQueueBuffer& buffer)
{
    {
        std::lock_guard lock(mutex_);
        ready_.push_back(&buffer);
    }
    enqueued_.notify_one();
}

bool AudioInputQueue::start(std::string* error)
{
    if (running_.load())
        return true;
    bool realTime = false;
    std::string reason;
    // Opened on the caller's thread, so that a failure can be returned from start() itself.
    std::unique_ptr<audiokit::CaptureSource> source = openSource(&realTime, &reason);
    if (!source) {
        if (error)
            *error = reason;
        return false;
    }
    // Must be set before the thread exists: a worker that found it false would get no buffer and
    // quit at once.
    running_ = true;
    thread_ = std::thread([this, realTime, source = std::move(source)]() mutable { run(std::move(source), realTime); });
    return true;
}

void AudioInputQueue::stop()
{
    // The exchange lets only one caller go on to the join; a repeated stop returns immediately.
    if (!running_.exchange(false))
        return;
    enqueued_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

AudioLevel AudioInputQueue::currentLevel() const
{
    return {average_.load(), peak_.load()};
}

AudioLevel AudioInputQueue::currentLevelDecibels() const
{
    return {decibels(average_.load()), decibels(peak_.load())};
}

AudioQueueBuffer* AudioInputQueue::nextBuffer()
{
    std::unique_lock lock(mutex_);
    // Wakes for a buffer or for a stop. The flag is checked again afterwards, so a stop wins even
    // when buffers are waiting.
    enqueued_.wait(lock, [this] { return !ready_.empty() || !running_.load(); });
    if (!running_.load())
        return nullptr;
    AudioQueueBuffer* buffer = ready_.front();
    ready_.pop_front();
    return buffer;
}

void AudioInputQueue::meter(const float* samples, int count)
{
    float sumOfSquares = 0;
    float peak = 0;
    for (int i = 0; i < count; ++i) {
        sumOfSquares += samples[i] * samples[i];
        peak = std::max(peak, std::fabs(samples[i]));
    }
    // The average is the root mean square of the chunk; a count of 0 skips the division and sets
    // both levels to silence.
    average_.store(count > 0 ? std::sqrt(sumOfSquares / static_cast<float>(count)) : 0);
    peak_.store(peak);
}

void AudioInputQueue::run(std::unique_ptr<audiokit::CaptureSource> source, bool realTime)
{
    std::vector<float> chunk(kMeterFrames);
    auto due = std::chrono::steady_clock::now();
    bool ended = false;
    while (AudioQueueBuffer* buffer = nextBuffer()) {
        std::size_t filled = 0;
        while (!ended && filled < buffer->samples.size() && running_.load()) {
            // The last read is cut to the room left: a buffer of 8000 samples takes ten full reads
            // of 800.
            const int wanted = static_cast<int>(std::min<std::size_t>(kMeterFrames, buffer->samples.size() - filled));
            const int got = source->read(chunk.data(), wanted);
            if (got <= 0) {
                ended = true;
                break;
            }
            meter(chunk.data(), got);
            for (int i = 0; i < got; ++i)
                buffer->samples[filled++] =
                    static_cast<std::int16_t>(std::lround(std::clamp(chunk[static_cast<std::size_t>(i)], -1.0f, 1.0f) * 32767));
            if (realTime) {
                // The deadline is advanced from the previous one, not from the current time, so
                // small delays do not add up. 800 frames add 50000 microseconds.
                due += std::chrono::microseconds(1000000LL * got / kSampleRate);
                std::this_thread::sleep_until(due);
            }
        }
        // A stop during filling leaves before the callback, which drops the partial buffer.
        if (!running_.load())
            return;
        if (ended)
            meter(nullptr, 0);
        buffer->byteSize = filled * kBytesPerPacket;
        // The end of the source may leave a buffer partly filled; it is still delivered with its
        // true count, but an empty one is not.
        if (filled > 0)
            callback_(*this, *buffer, static_cast<std::uint32_t>(filled));
        if (ended) {
            // The source is over: nothing more comes, but the owner's stop
            // still finds the queue as it left it.
            std::unique_lock lock(mutex_);
            enqueued_.wait(lock, [this] { return !running_.load(); });
            return;
        }
    }
}

}  // namespace media
