#pragma once
// Streams are filled ahead of the mixer: the stream thread (or, offline, the
// render call before each block) runs the PCM read callbacks of playing
// streams and queues what they give, up to the stream buffer size. The mixer
// only takes from the queue, so a slow callback never holds up a block.

#include "External/audiokit/KitState.h"

#include <condition_variable>
#include <thread>

namespace audiokit {

// Fills every playing stream's queue on the calling thread, under the mixer
// lock: the offline path.
void feedStreamsNow(SystemCore& core);

// The live stream thread of one system.
class StreamThread {
public:
    explicit StreamThread(SystemCore& core);
    ~StreamThread();
    StreamThread(const StreamThread&) = delete;
    StreamThread& operator=(const StreamThread&) = delete;
    // Wakes the thread early, after a play or when the mixer took frames.
    void wake();

private:
    void run();

    SystemCore& core_;
    std::mutex wakeMutex_;
    std::condition_variable wakeup_;
    bool stopping_ = false;
    bool pending_ = false;
    std::thread thread_;
};

// Starts a stream over at `frame`: tells its set-position callback (if any),
// and drops what was read ahead. Returns the callback's result.
Result restartStream(SoundState& sound, unsigned frame);

// Frames a stream's queue holds at most.
std::size_t streamCapacity(const SystemCore& core, const SoundState& sound);
struct StreamRead {
    std::vector<float> frames;
    bool ended = false;  // the data ended: no more will come
};
// Runs a stream's read callbacks for about `frames` frames, as floats. The
// caller holds sound.callbackMutex and not the mixer lock (live), or the
// mixer lock (offline).
// A looping stream starts over when its data ends.
StreamRead readStream(SoundState& sound, std::size_t frames, bool loop);

}  // namespace audiokit
