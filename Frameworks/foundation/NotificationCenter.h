#pragma once
// Named notifications delivered synchronously on the posting thread, to the
// observers of that name (and, when an observer asked for one, of that
// sender) in the order they registered.

#include "Frameworks/foundation/Notification.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace foundation {

class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    // Identifies one registration; 0 is never handed out.
    struct ObserverToken {
        std::uint64_t id = 0;
        explicit operator bool() const { return id != 0; }
    };

    static NotificationCenter& defaultCenter();

    // A null sender observes the name from every sender.
    ObserverToken addObserver(std::string name, const AnyObject* sender, Callback callback);
    // Safe at any time, also from inside a callback: once it returns, the
    // observer gets nothing more from posts that begin afterwards, and nothing
    // further from a post under way on this thread.
    void removeObserver(ObserverToken token);

    void post(const std::string& name, AnyObject* sender = nullptr, Dictionary userInfo = {});

private:
    struct Observer;

    std::mutex mutex_;
    std::vector<std::shared_ptr<Observer>> observers_;
    std::uint64_t lastId_ = 0;
};

}  // namespace foundation
