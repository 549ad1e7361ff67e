/*
 * Mixes all attached producers into one block and hands it to the device, again and again on a
 * thread of its own. run() calls pump(), which pulls each producer's resampler under mixMutex_,
 * clamps the sum and writes it; the device's blocking write sets the pace.
 */
#include "External/audiokit/output/Output.h"

#include "External/audiokit/output/AlsaPcm.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace audiokit {

bool Output::nullSinkForced() {
    const char* choice = std::getenv("QUORVA_AUDIO_OUTPUT");
    return choice && std::string_view(choice) == "null";
}

Output& Output::shared() {
    static Output output([] {
        std::unique_ptr<OutputDevice> device;
        if (!nullSinkForced()) device = OpenAlsaOutput(kDefaultRate, kDefaultChannels);
        if (!device) device = std::make_unique<NullSink>(kDefaultRate, kDefaultChannels);
        return device;
    }());
    // Runs on every call, but start() does nothing while the thread is already running.
    output.start();
    return output;
}

Output::Output(std::unique_ptr<OutputDevice> device) : device_(std::move(device)) {}

// The thread must be joined before the members go, since it uses them and destroying a joinable
// std::thread ends the process.
Output::~Output() { stop(); }

Output::ProducerId Output::attach(int rate, int channels, PullCallback pull) {
    std::lock_guard lock(mixMutex_);
    const ProducerId id = nextId_++;
    producers_[id] = std::make_unique<PullResampler>(rate, channels, device_->rate(), device_->channels(),
                                                     std::move(pull));
    return id;
}

bool Output::detach(ProducerId id) {
    // Waits for a mix in progress, which is why no pull of this producer can be running once the
    // entry is gone.
    std::lock_guard lock(mixMutex_);
    return producers_.erase(id) > 0;
}

bool Output::pump(int frames) {
    // mix_ is used outside the lock, so pump() must not run on two threads at once.
    mix_.assign(static_cast<std::size_t>(frames) * device_->channels(), 0.0f);
    {
        // Released before the device write, so attach() and detach() wait for the pulls but not
        // for playback.
        std::lock_guard lock(mixMutex_);
        for (auto& [id, producer] : producers_) producer->addInto(mix_.data(), frames);
    }
    // A producer's garbage must not reach the speaker: non-finite samples
    // become silence and the sum is clamped to full scale.
    for (float& v : mix_) v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    return device_->write(mix_.data(), frames);
}

void Output::start() {
    if (running_.exchange(true)) return;
    thread_ = std::thread([this] { run(); });
}

void Output::stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

void Output::run() {
    while (running_) {
        if (!pump(kBlockFrames)) {
            // The card went away: producers keep running at the card's pace,
            // so players neither stall nor race ahead.
            std::this_thread::sleep_for(std::chrono::microseconds(
                static_cast<std::int64_t>(kBlockFrames) * 1000000 / device_->rate()));
        }
    }
}

NullSink* Output::nullSink() const { return dynamic_cast<NullSink*>(device_.get()); }

}  // namespace audiokit
