#include "Frameworks/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>

namespace foundation {

struct NotificationCenter::Observer {
    std::uint64_t id;
    std::string name;
    const AnyObject* sender;
    Callback callback;
    std::atomic<bool> removed{false};
};

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: objects torn down at exit, the application's delegate
    // among them, still remove their observers from it.
    static NotificationCenter* const center = new NotificationCenter;
    return *center;
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(std::string name, const AnyObject* sender,
                                                                  Callback callback) {
    std::lock_guard lock(mutex_);
    auto observer = std::make_shared<Observer>();
    observer->id = ++lastId_;
    observer->name = std::move(name);
    observer->sender = sender;
    observer->callback = std::move(callback);
    observers_.push_back(observer);
    return ObserverToken{observer->id};
}

void NotificationCenter::removeObserver(ObserverToken token) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(observers_.begin(), observers_.end(),
                           [&](const std::shared_ptr<Observer>& o) { return o->id == token.id; });
    if (it == observers_.end()) return;
    (*it)->removed = true;
    observers_.erase(it);
}

void NotificationCenter::post(const std::string& name, AnyObject* sender, Dictionary userInfo) {
    // Deliver from a snapshot so callbacks may add or remove observers; the
    // removed flag stops delivery to one taken out after the snapshot.
    std::vector<std::shared_ptr<Observer>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& observer : observers_) {
            if (observer->name == name && (!observer->sender || observer->sender == sender)) {
                matching.push_back(observer);
            }
        }
    }
    const Notification notification{name, sender, std::move(userInfo)};
    for (const auto& observer : matching) {
        if (!observer->removed) observer->callback(notification);
    }
}

}  // namespace foundation
