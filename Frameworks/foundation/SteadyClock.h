#pragma once
// The real monotonic clock: wall-clock changes never move timers.

#include "Frameworks/foundation/Clock.h"

#include <memory>

namespace foundation {

class SteadyClock final : public Clock {
public:
    static std::shared_ptr<SteadyClock> shared();

    TimeInterval now() const override;
    void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wakeup, TimeInterval deadline,
                   const std::function<bool()>& woken) override;
};

}  // namespace foundation
