/*
 * Derives a network status from the host's interface list, unless a process-wide override replaces
 * it. A started monitor joins the registry and runs a thread that sleeps in poll until a netlink
 * event or a stop arrives; events and overrides both end in report, which posts changes to the
 * main run loop. Locks are taken in the order controlMutex_, registry mutex, mutex_, and the
 * registry's is never requested while mutex_ is held.
 */
#include "Frameworks/network/Reachability.h"

#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/RunLoop.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace network {

namespace {

// The override and the monitors whose notifiers run, shared by all monitors.
struct MonitorRegistry {
    std::mutex mutex;
    std::optional<NetworkStatus> override;
    std::vector<Reachability*> notifying;
};

// Never destroyed: a monitor kept by a static object of the app stops its
// notifier, and so leaves the list, during the exit's destruction of statics,
// which may come after a static registry of its own would have gone.
MonitorRegistry& monitorRegistry() {
    static MonitorRegistry& registry = *new MonitorRegistry;
    return registry;
}

bool carriesRoutableAddress(const sockaddr* address) {
    // getifaddrs may list an interface without an address, or with a link-layer one; neither
    // counts.
    if (!address) return false;
    if (address->sa_family == AF_INET) return true;
    if (address->sa_family != AF_INET6) return false;
    // Every interface that is up has a link-local IPv6 address; only a wider
    // scope can reach anything beyond the link.
    const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(address);
    return !IN6_IS_ADDR_LINKLOCAL(&ipv6->sin6_addr);
}

int openInterfaceEventSocket() {
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0) return -1;
    // The zeroed port id lets the kernel assign a unique one, so several monitors can each bind a
    // socket.
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The events only say that something changed; the status is read afresh.
void drainInterfaceEvents(int netlinkSocket) {
    char buffer[8192];
    // Empties the socket, since poll would otherwise wake again at once for leftovers. A burst of
    // five events thus costs one status reading.
    for (;;) {
        const ssize_t got = ::recv(netlinkSocket, buffer, sizeof buffer, MSG_DONTWAIT);
        // A full socket buffer drops events (ENOBUFS); reading afresh covers them.
        if (got > 0 || (got < 0 && (errno == EINTR || errno == ENOBUFS))) continue;
        return;
    }
}

}  // namespace

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
    return std::make_shared<Reachability>(PassKey{});
}

Reachability::Reachability(PassKey) {}

Reachability::~Reachability() { stopNotifier(); }

NetworkStatus Reachability::statusOfInterfaces(const ifaddrs* interfaces) {
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        const bool upAndRunning = (flags & IFF_UP) && (flags & IFF_RUNNING);
        if (upAndRunning && !(flags & IFF_LOOPBACK) && carriesRoutableAddress(entry->ifa_addr)) {
            return NetworkStatus::ReachableViaWiFi;
        }
    }
    return NetworkStatus::NotReachable;
}

NetworkStatus Reachability::currentReachabilityStatus() const {
    {
        MonitorRegistry& registry = monitorRegistry();
        std::lock_guard lock(registry.mutex);
        if (registry.override) return *registry.override;
    }
    return statusOfHostInterfaces();
}

NetworkStatus Reachability::statusOfHostInterfaces() {
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) return NetworkStatus::NotReachable;
    const NetworkStatus status = statusOfInterfaces(interfaces);
    ::freeifaddrs(interfaces);
    return status;
}

bool Reachability::startNotifier() {
    std::lock_guard control(controlMutex_);
    // Read before mutex_ is taken, because this locks the registry, and setStatusOverride locks
    // the registry first and mutex_ second.
    const NetworkStatus status = currentReachabilityStatus();
    {
        std::lock_guard lock(mutex_);
        // A repeated start changes nothing and answers as the first did: joinable when a watcher
        // thread was made, not joinable when just overrides are reported.
        if (notifying_) return watcher_.joinable();
        notifying_ = true;
        // The starting status is the baseline and is not itself posted.
        lastReported_ = status;
    }
    {
        MonitorRegistry& registry = monitorRegistry();
        std::lock_guard lock(registry.mutex);
        registry.notifying.push_back(this);
    }

    const int netlinkSocket = openInterfaceEventSocket();
    const int stopEvent = netlinkSocket < 0 ? -1 : ::eventfd(0, EFD_CLOEXEC);
    if (stopEvent < 0) {
        APP_LOG("interface events cannot be watched (%s); only overrides will be reported", std::strerror(errno));
        if (netlinkSocket >= 0) ::close(netlinkSocket);
        // The monitor stays registered with notifying_ set, which is what keeps overrides reported
        // without a thread.
        return false;
    }
    std::lock_guard lock(mutex_);
    stopEvent_ = stopEvent;
    // The thread gets both descriptors by value and closes the netlink socket itself; the stop
    // event is closed by stopNotifier after the join.
    watcher_ = std::thread(&Reachability::watchInterfaces, this, netlinkSocket, stopEvent);
    return true;
}

void Reachability::stopNotifier() {
    std::lock_guard control(controlMutex_);
    {
        MonitorRegistry& registry = monitorRegistry();
        std::lock_guard lock(registry.mutex);
        std::erase(registry.notifying, this);
    }
    std::thread watcher;
    int stopEvent = -1;
    {
        std::lock_guard lock(mutex_);
        notifying_ = false;
        // Taken out under the lock but joined outside it: the watcher may be inside report,
        // waiting for mutex_, and a join holding that lock would never return.
        watcher = std::move(watcher_);
        std::swap(stopEvent, stopEvent_);
    }
    // No stop event means no thread, so stopping twice, or without a start, ends here.
    if (stopEvent < 0) return;
    const std::uint64_t wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopEvent, &wake, sizeof wake);
    watcher.join();
    ::close(stopEvent);
}

void Reachability::setStatusOverride(std::optional<NetworkStatus> status) {
    const NetworkStatus reported = status ? *status : statusOfHostInterfaces();
    MonitorRegistry& registry = monitorRegistry();
    // Holding the registry keeps every listed monitor alive: stopping one
    // (also from its destructor) waits for this lock.
    std::lock_guard lock(registry.mutex);
    registry.override = status;
    for (Reachability* monitor : registry.notifying) monitor->report(reported);
}

void Reachability::watchInterfaces(int netlinkSocket, int stopEvent) {
    pollfd watched[2] = {{netlinkSocket, POLLIN, 0}, {stopEvent, POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // The stop is checked first, so it wins over interface events that arrive with it.
        if (watched[1].revents) break;
        if (watched[0].revents) {
            drainInterfaceEvents(netlinkSocket);
            // While an override is set this yields the override, so interface events cause no
            // notification.
            report(currentReachabilityStatus());
        }
    }
    ::close(netlinkSocket);
}

void Reachability::report(NetworkStatus status) {
    {
        std::lock_guard lock(mutex_);
        if (!notifying_ || status == lastReported_) return;
        lastReported_ = status;
    }
    // A weak pointer, so a queued notification does not keep the monitor alive; if it is gone by
    // then, nothing is posted.
    foundation::RunLoop::postToMain([monitor = weak_from_this()] {
        if (const std::shared_ptr<Reachability> self = monitor.lock()) {
            foundation::NotificationCenter::defaultCenter().post(changedNotification, self.get());
        }
    });
}

}  // namespace network
