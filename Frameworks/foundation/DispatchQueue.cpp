/*
 * Sends each block either to a worker pool or to the main run loop, and whether pool_ exists
 * decides which. A serial queue asks for a pool of one.
 */
#include "Frameworks/foundation/DispatchQueue.h"

#include "Frameworks/foundation/RunLoop.h"

namespace foundation {

DispatchQueue::DispatchQueue(std::string label, Attribute attribute)
    : label_(std::move(label)),
      pool_(std::make_unique<WorkerThreadPool>(attribute == Attribute::Serial ? 1 : kConcurrentWidth)) {}

DispatchQueue::DispatchQueue(MainTag) : label_("main") {}

DispatchQueue::~DispatchQueue() = default;

DispatchQueue& DispatchQueue::mainQueue() {
    // The main queue has no pool, so async() looks up the main loop at each call.
    static DispatchQueue queue{MainTag{}};
    return queue;
}

DispatchQueue& DispatchQueue::globalQueue() {
    static DispatchQueue queue{"global.default", Attribute::Concurrent};
    return queue;
}

void DispatchQueue::async(std::function<void()> block) {
    if (pool_) {
        pool_->submit(std::move(block));
    } else {
        RunLoop::postToMain(std::move(block));
    }
}

}  // namespace foundation
