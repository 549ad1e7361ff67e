#include "Frameworks/foundation/DispatchQueue.h"

#include "Frameworks/foundation/RunLoop.h"

namespace foundation {

DispatchQueue::DispatchQueue(std::string label, Attribute attribute)
    : label_(std::move(label)),
      pool_(std::make_unique<WorkerThreadPool>(attribute == Attribute::Serial ? 1 : kConcurrentWidth)) {}

DispatchQueue::DispatchQueue(MainTag) : label_("main") {}

DispatchQueue::~DispatchQueue() = default;

DispatchQueue& DispatchQueue::mainQueue() {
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
        // Held while posting, in case a test swaps the main loop meanwhile.
        const auto mainLoop = RunLoop::main().shared_from_this();
        mainLoop->post(std::move(block));
    }
}

}  // namespace foundation
