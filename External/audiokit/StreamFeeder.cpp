/*
 * Keeps the sample queues of playing streams topped up. wanted decides whether a chunk fits,
 * readStream fetches it from a file stream or the user's PCM callback, and append queues it. Live,
 * StreamThread picks the work under the mixer lock, reads without it and takes it again to append;
 * offline, feedStreamsNow does the same steps on the caller's thread. restartStream bumps
 * streamEpoch so that a chunk read before the restart is dropped.
 */
#include "External/audiokit/StreamFeeder.h"

#include "External/audiokit/Sanitize.h"
#include "External/audiokit/Sound.h"
#include "External/audiokit/SoundData.h"

#include <algorithm>
#include <chrono>

namespace audiokit {
namespace {

constexpr std::size_t kChunkFrames = 2048;

// How many frames to ask for now: the free room in the queue, in chunks.
std::size_t wanted(const SystemCore& core, const SoundState& sound) {
    if (!sound.pulled() || sound.streamEnded || !registry::alive(sound.streamChannel)) return 0;
    const std::size_t queued = sound.queued.size() / static_cast<std::size_t>(sound.channels);
    const std::size_t capacity = streamCapacity(core, sound);
    // Asks for a whole chunk or nothing: with a capacity of 8192 frames, 6144 queued still gives
    // 2048, 6145 gives 0.
    return queued + kChunkFrames <= capacity ? kChunkFrames : 0;
}

// A sound whose channel is gone does not loop, and LoopOff wins over LoopNormal when both bits are
// set.
bool loops(const SoundState& sound) {
    const auto channel = registry::find(sound.streamChannel, Kind::Channel);
    if (!channel) return false;
    const std::uint32_t m = static_cast<const ChannelState&>(*channel).mode;
    return (m & mode::LoopNormal) && !(m & mode::LoopOff);
}

void append(SoundState& sound, const StreamRead& read) {
    sound.queued.insert(sound.queued.end(), read.frames.begin(), read.frames.end());
    if (read.ended) sound.streamEnded = true;
}

}  // namespace

std::size_t streamCapacity(const SystemCore& core, const SoundState& sound) {
    const std::size_t frameBytes = static_cast<std::size_t>(sound.channels) * static_cast<std::size_t>(sound.bits / 8);
    std::size_t frames;
    switch (core.streamBufferUnit) {
        case TimePcm: frames = core.streamBufferSize; break;
        // 400 ms at 44100 Hz is 17640 frames; the default case counts bytes, so 65536 bytes of
        // 4-byte frames are 16384.
        case TimeMs: frames = static_cast<std::size_t>(core.streamBufferSize * static_cast<double>(sound.defaultFrequency) / 1000.0); break;
        default: frames = core.streamBufferSize / std::max<std::size_t>(frameBytes, 1); break;
    }
    // Never less than a few mixer blocks, whatever the setting.
    return std::max<std::size_t>(frames, 4 * kChunkFrames);
}

StreamRead readStream(SoundState& sound, std::size_t frames, bool loop) {
    StreamRead read;
    if (sound.fileStream) {
        // Not ready leaves the queue as it is: the stream stalls until data comes.
        read.ended = sound.fileStream->read(frames, read.frames) == ErrEndOfFile;
        if (read.ended && loop && sound.fileStream->restart() == Ok) {
            const std::size_t have = read.frames.size() / static_cast<std::size_t>(sound.channels);
            // Fills the rest of the chunk from the start of the data, so a loop leaves no gap: 500
            // of 2048 frames read leaves 1548 to fetch.
            read.ended = sound.fileStream->read(frames - std::min(frames, have), read.frames) == ErrEndOfFile;
        }
        sanitize(read.frames.data(), read.frames.size());
        return read;
    }
    const std::size_t samples = frames * static_cast<std::size_t>(sound.channels);
    std::vector<std::uint8_t> bytes(samples * static_cast<std::size_t>(sound.bits / 8), 0);  // unwritten is silence
    // read.ended stays false on this path, so a callback stream keeps being asked for data while
    // its channel lives.
    sound.pcmRead(Sound(sound.self), bytes.data(), static_cast<unsigned>(bytes.size()));
    read.frames.resize(samples);
    decodeKitSamples(bytes.data(), sound.format, samples, read.frames.data());
    sanitize(read.frames.data(), read.frames.size());
    return read;
}

Result restartStream(SoundState& sound, unsigned frame) {
    // Waits out a read in progress. The queue and epoch belong to the mixer lock, which the caller
    // must hold as well.
    std::lock_guard callback(sound.callbackMutex);
    Result r = Ok;
    if (sound.fileStream) r = frame == 0 ? sound.fileStream->restart() : ErrSeekFailed;
    else if (sound.pcmSetPosition) r = sound.pcmSetPosition(Sound(sound.self), 0, frame, TimePcm);
    sound.streamEnded = false;
    sound.queued.clear();
    ++sound.streamEpoch;
    return r;
}

void feedStreamsNow(SystemCore& core) {
    for (const auto& sound : core.sounds) {
        while (const std::size_t n = wanted(core, *sound)) {
            const StreamRead read = readStream(*sound, n, loops(*sound));
            append(*sound, read);
            if (read.frames.empty()) break;  // stalled: try again next block
        }
    }
}

StreamThread::StreamThread(SystemCore& core) : core_(core), thread_([this] { run(); }) {}

StreamThread::~StreamThread() {
    {
        std::lock_guard lock(wakeMutex_);
        stopping_ = true;
    }
    wakeup_.notify_all();
    thread_.join();
}

void StreamThread::wake() {
    {
        std::lock_guard lock(wakeMutex_);
        pending_ = true;
    }
    wakeup_.notify_all();
}

void StreamThread::run() {
    for (;;) {
        {
            std::unique_lock lock(wakeMutex_);
            // The 5 ms timeout makes a pass even without wake(), which retries stalled file
            // streams.
            wakeup_.wait_for(lock, std::chrono::milliseconds(5), [this] { return stopping_ || pending_; });
            if (stopping_) return;
            pending_ = false;
        }
        struct Work {
            // The shared pointer keeps the sound alive while it is read without the mixer lock.
            std::shared_ptr<SoundState> sound;
            std::size_t frames;
            std::uint64_t epoch;
            bool loop;
        };
        std::vector<Work> work;
        {
            std::lock_guard lock(core_.mutex);
            for (const auto& sound : core_.sounds)
                if (const std::size_t n = wanted(core_, *sound)) work.push_back({sound, n, sound->streamEpoch, loops(*sound)});
        }
        for (const Work& w : work) {
            StreamRead got;
            {
                // Release and stop wait on this lock, and the handle is checked
                // under it, so no callback starts on a released sound. The
                // mixer lock is never taken while it is held.
                std::lock_guard callback(w.sound->callbackMutex);
                if (!registry::alive(w.sound->self)) continue;
                got = readStream(*w.sound, w.frames, w.loop);
            }
            std::lock_guard lock(core_.mutex);
            // A restart during the read has changed the epoch, and the old data must not land in
            // the cleared queue.
            if (w.sound->streamEpoch == w.epoch) append(*w.sound, got);
        }
    }
}

}  // namespace audiokit
