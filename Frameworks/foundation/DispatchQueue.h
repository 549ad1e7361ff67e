#pragma once
// Named queues of blocks over std::thread: serial (one block at a time, in
// order) or concurrent (blocks may overlap; a block may even run a run loop
// for a long time while later blocks run beside it). mainQueue() runs its
// blocks on the main run loop, whichever loop is main when the block is sent.
//
// Destroying a queue runs the blocks already sent to it and joins its threads.

#include "Frameworks/foundation/WorkerThreadPool.h"

#include <functional>
#include <memory>
#include <string>

namespace foundation {

class DispatchQueue {
public:
    enum class Attribute { Serial, Concurrent };

    // How many blocks a concurrent queue runs at once. Generous, because
    // blocks here often wait on the network or run a loop.
    static constexpr std::size_t kConcurrentWidth = 64;

    explicit DispatchQueue(std::string label, Attribute attribute = Attribute::Serial);
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    static DispatchQueue& mainQueue();
    // The shared concurrent queue for background work of default priority.
    static DispatchQueue& globalQueue();

    void async(std::function<void()> block);
    const std::string& label() const { return label_; }

private:
    struct MainTag {};
    DispatchQueue(MainTag);

    std::string label_;
    std::unique_ptr<WorkerThreadPool> pool_;  // none for the main queue
};

}  // namespace foundation
