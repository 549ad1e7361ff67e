#pragma once
// Whether the internet can be reached, read from the host's interfaces: any
// interface that is up and running with a routable address counts as WiFi
// (a desktop has no cellular link to tell apart). Linux has no WWAN; only the
// override reports it.
//
// While its notifier runs, a monitor watches the kernel's interface and
// address events on a thread of its own and, when its status changes, posts
// changedNotification with itself as the object on the default notification
// centre, delivered on the main run loop.

#include "Frameworks/foundation/Value.h"
#include "Frameworks/network/NetworkStatus.h"

#include <ifaddrs.h>

#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace network {

class Reachability final : public foundation::AnyObject, public std::enable_shared_from_this<Reachability> {
    struct PassKey {};

public:
    // Posted by a monitor whose status changed.
    static constexpr const char* changedNotification = "NetworkReachabilityChangedNotification";
    // Posted by the app itself to make its observers read the status at once.
    static constexpr const char* couldHaveChangedNotification = "ReachabilityCouldHaveChanged";

    static std::shared_ptr<Reachability> reachabilityForInternetConnection();

    explicit Reachability(PassKey);
    ~Reachability() override;
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    NetworkStatus currentReachabilityStatus() const;

    // Starts the change notifications. Answers whether interface events are
    // watched; overrides are reported either way.
    bool startNotifier();
    void stopNotifier();

    // For the host and for tests: every monitor reports this status until
    // the override is cleared with nullopt; running notifiers report the change.
    static void setStatusOverride(std::optional<NetworkStatus> status);

    // The status a list of interfaces gives (the getifaddrs list).
    static NetworkStatus statusOfInterfaces(const ifaddrs* interfaces);

private:
    static NetworkStatus statusOfHostInterfaces();
    void watchInterfaces(int netlinkSocket, int stopEvent);
    // Posts the change notification when status differs from the last one.
    void report(NetworkStatus status);

    std::mutex controlMutex_;  // one start or stop at a time
    mutable std::mutex mutex_;
    bool notifying_ = false;
    NetworkStatus lastReported_ = NetworkStatus::NotReachable;
    std::thread watcher_;
    int stopEvent_ = -1;
};

}  // namespace network
