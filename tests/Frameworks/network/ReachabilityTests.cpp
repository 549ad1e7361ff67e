/*
 * Checks how a network status is worked out from a list of interfaces, and how a monitor reports
 * changes to its observers. For the first part, hand-made entries are linked into the list that
 * getifaddrs would give. For the second, a status override shared by the process stands in for the
 * real network, and the main loop is turned until posted changes arrive. The closing tests start
 * and stop monitors without an override, one of them during process exit.
 */
#include "Frameworks/network/Reachability.h"

#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using network::NetworkStatus;
using network::Reachability;

// One hand-made interface entry, as getifaddrs lists them. The entry points
// into its own address fields, so the list is linked only once the entries
// have stopped moving.
struct FakeInterface {
    // The address text is parsed for IPv4 and IPv6 alone, so other families may pass nullptr. The
    // interface name is kept as a pointer and must outlive the entry, as a string literal does.
    FakeInterface(const char* interfaceName, unsigned flags, int addressFamily, const char* address)
        : family(addressFamily) {
        entry.ifa_name = const_cast<char*>(interfaceName);
        entry.ifa_flags = flags;
        ipv4.sin_family = AF_INET;
        ipv6.sin6_family = AF_INET6;
        other.sa_family = static_cast<sa_family_t>(addressFamily);
        if (family == AF_INET) inet_pton(AF_INET, address, &ipv4.sin_addr);
        if (family == AF_INET6) inet_pton(AF_INET6, address, &ipv6.sin6_addr);
    }
    // A copied entry would still point into the object it was copied from, so linking must be done
    // again after any copy or move. AF_UNSPEC stands for an entry with no address at all, which
    // getifaddrs may also list.
    void link(ifaddrs* next) {
        entry.ifa_next = next;
        entry.ifa_addr = family == AF_INET    ? reinterpret_cast<sockaddr*>(&ipv4)
                         : family == AF_INET6 ? reinterpret_cast<sockaddr*>(&ipv6)
                         : family == AF_UNSPEC ? nullptr
                                               : &other;
    }
    int family;
    ifaddrs entry{};
    sockaddr_in ipv4{};
    sockaddr_in6 ipv6{};
    sockaddr other{};
};

// Entry i points to entry i + 1 and the last to null, while an empty vector gives a null head. The
// links hold until the vector grows or is moved from.
NetworkStatus statusOf(std::vector<FakeInterface>& interfaces) {
    for (std::size_t i = 0; i < interfaces.size(); ++i) {
        interfaces[i].link(i + 1 < interfaces.size() ? &interfaces[i + 1].entry : nullptr);
    }
    return Reachability::statusOfInterfaces(interfaces.empty() ? nullptr : &interfaces[0].entry);
}

// An interface needs both flags to count. The cases with just one of them expect NotReachable.
constexpr unsigned kUp = IFF_UP | IFF_RUNNING;

TEST(Reachability, StatusFromInterfaces) {
    struct Case {
        const char* what;
        std::vector<FakeInterface> interfaces;
        NetworkStatus expected;
    };
    std::vector<Case> cases;
    cases.push_back({"no interfaces", {}, NetworkStatus::NotReachable});
    cases.push_back({"loopback only", {{"lo", kUp | IFF_LOOPBACK, AF_INET, "127.0.0.1"}}, NetworkStatus::NotReachable});
    // The loopback entry is passed over and eth0 decides. A wired connection is also reported as
    // ReachableViaWiFi.
    cases.push_back({"wired IPv4", {{"lo", kUp | IFF_LOOPBACK, AF_INET, "127.0.0.1"}, {"eth0", kUp, AF_INET, "10.0.0.5"}},
                     NetworkStatus::ReachableViaWiFi});
    cases.push_back({"interface down", {{"eth0", IFF_RUNNING, AF_INET, "10.0.0.5"}}, NetworkStatus::NotReachable});
    cases.push_back({"up without carrier", {{"wlan0", IFF_UP, AF_INET, "10.0.0.5"}}, NetworkStatus::NotReachable});
    // Addresses in fe80::/10 work on the local link alone, so this one does not count as a
    // connection. The next case differs just in having a global address, and does.
    cases.push_back({"link-local IPv6 only", {{"eth0", kUp, AF_INET6, "fe80::1"}}, NetworkStatus::NotReachable});
    cases.push_back({"global IPv6", {{"eth0", kUp, AF_INET6, "2001:db8::5"}}, NetworkStatus::ReachableViaWiFi});
    // An AF_PACKET entry describes the hardware and carries no IP address, so an interface that is
    // up is still not reachable by it alone.
    cases.push_back({"link layer entry only", {{"eth0", kUp, AF_PACKET, nullptr}}, NetworkStatus::NotReachable});
    cases.push_back({"no address", {{"tun0", kUp, AF_UNSPEC, nullptr}}, NetworkStatus::NotReachable});
    // The case is taken by non-const reference because statusOf() links its entries in place.
    for (Case& c : cases) EXPECT_EQ(statusOf(c.interfaces), c.expected) << c.what;
}

class ReachabilityNotifier : public ::testing::Test {
protected:
    ReachabilityNotifier() {
        previousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create(std::make_shared<foundation::VirtualClock>()));
    }
    // The override and the notification centre outlive the fixture. The observer's callback
    // captures this, so it has to be removed before the object is gone.
    ~ReachabilityNotifier() override {
        Reachability::setStatusOverride(std::nullopt);
        foundation::NotificationCenter::defaultCenter().removeObserver(token);
        foundation::RunLoop::setMain(previousLoop);
    }

    // There is one token, so a test can observe one monitor; a second call would lose the first
    // observer's token.
    void observe(const Reachability& monitor) {
        token = foundation::NotificationCenter::defaultCenter().addObserver(
            Reachability::changedNotification, &monitor, [this](const foundation::Notification& n) {
                // The status is asked for at delivery, so it is the one in force then, not the one
                // at the moment of the change.
                seen.push_back(n.objectAs<Reachability>()->currentReachabilityStatus());
            });
    }
    // Turns the loop until runOnce() answers false, so work queued by earlier work is delivered
    // too.
    void deliverPosted() {
        while (foundation::RunLoop::main().runOnce()) {
        }
    }

    std::shared_ptr<foundation::RunLoop> previousLoop;
    foundation::NotificationCenter::ObserverToken token;
    std::vector<NetworkStatus> seen;
};

TEST_F(ReachabilityNotifier, OverrideIsReportedOncePerChangeOnTheMainLoop) {
    // Set before the monitor starts, so the status it starts from is known and does not depend on
    // the machine's own network.
    Reachability::setStatusOverride(NetworkStatus::NotReachable);
    auto monitor = Reachability::reachabilityForInternetConnection();
    observe(*monitor);
    monitor->startNotifier();

    Reachability::setStatusOverride(NetworkStatus::ReachableViaWWAN);
    EXPECT_TRUE(seen.empty()) << "delivered on the main loop, not on the caller";
    deliverPosted();
    EXPECT_EQ(seen, std::vector<NetworkStatus>{NetworkStatus::ReachableViaWWAN});

    Reachability::setStatusOverride(NetworkStatus::ReachableViaWWAN);
    deliverPosted();
    EXPECT_EQ(seen.size(), 1u) << "no change, no notification";

    monitor->stopNotifier();
    Reachability::setStatusOverride(NetworkStatus::NotReachable);
    deliverPosted();
    EXPECT_EQ(seen.size(), 1u) << "a stopped monitor stays quiet";
    // Stopping ends the notifications, but the monitor still answers with the current status when
    // asked.
    EXPECT_EQ(monitor->currentReachabilityStatus(), NetworkStatus::NotReachable);
}

TEST_F(ReachabilityNotifier, MonitorsGoneBeforeDeliveryPostNothing) {
    Reachability::setStatusOverride(NetworkStatus::NotReachable);
    {
        // The monitor is destroyed at the end of this block with a change still waiting, so
        // delivery must not reach for an object that is gone.
        auto monitor = Reachability::reachabilityForInternetConnection();
        observe(*monitor);
        monitor->startNotifier();
        Reachability::setStatusOverride(NetworkStatus::ReachableViaWiFi);
    }
    deliverPosted();
    EXPECT_TRUE(seen.empty());
}

TEST(Reachability, NotifierStartsAndStopsCleanly) {
    auto monitor = Reachability::reachabilityForInternetConnection();
    // Whether watching succeeds may depend on the machine, so the test requires just that a second
    // start gives the same answer.
    const bool watching = monitor->startNotifier();
    EXPECT_EQ(monitor->startNotifier(), watching) << "starting twice changes nothing";
    monitor->stopNotifier();
    monitor->stopNotifier();
    monitor->startNotifier();  // the destructor stops it
}

// A monitor kept for the process, made before anything else of the monitors
// was, stops its notifier during the exit's destruction of statics. The child
// is a fresh process, so nothing of the monitors exists before it.
TEST(ReachabilityDeathTest, AMonitorKeptForTheProcessStopsAtExit) {
    // The threadsafe style runs the test program again for the child. The fast style would fork
    // this process, with whatever earlier tests had already created in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static const std::shared_ptr<Reachability> kept = Reachability::reachabilityForInternetConnection();
            kept->startNotifier();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
