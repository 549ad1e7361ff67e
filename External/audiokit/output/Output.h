#pragma once
// The process's one audio output. Every producer (the audio kit's mixer,
// media's players) attaches a pull callback at its own rate and channel
// count; the output pulls each, resamples it to the device, sums them and
// clamps the sum into the device. The device is ALSA's "default" when it
// opens, else the null sink; QUORVA_AUDIO_OUTPUT=null forces the null sink.

#include "External/audiokit/output/NullSink.h"
#include "External/audiokit/output/OutputDevice.h"
#include "External/audiokit/output/PullResampler.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audiokit {

class Output {
public:
    using ProducerId = std::uint64_t;
    static constexpr int kBlockFrames = 512;
    static constexpr int kDefaultRate = 44100;
    static constexpr int kDefaultChannels = 2;

    // The shared output, opened on first use with its thread running.
    static Output& shared();
    // True when the environment forces the null sink.
    static bool nullSinkForced();

    // An output over the given device, without a thread until start(): tests
    // drive it with pump().
    explicit Output(std::unique_ptr<OutputDevice> device);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // The callback runs on the output's thread. Neither attach nor detach may
    // be called from inside a pull callback.
    ProducerId attach(int rate, int channels, PullCallback pull);
    // Returns once no pull of that producer runs, and none runs after; false
    // for an unknown id.
    bool detach(ProducerId id);

    // Mixes `frames` frames of every producer and writes them to the device.
    bool pump(int frames);
    void start();
    void stop();

    const OutputDevice& device() const { return *device_; }
    // The null sink, or null when a sound card is playing.
    NullSink* nullSink() const;

private:
    void run();

    std::unique_ptr<OutputDevice> device_;
    std::mutex mixMutex_;  // held while producers are pulled
    std::map<ProducerId, std::unique_ptr<PullResampler>> producers_;
    ProducerId nextId_ = 1;
    std::vector<float> mix_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace audiokit
