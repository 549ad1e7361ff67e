/*
 * Checks the address helpers with real system calls: which IPv4 addresses count as public, what
 * the listing writes into its buffer, which local IP is chosen and when a service name is
 * resolved. Two tests steer the probe through the process-wide current DeploymentSettings and
 * clear it once they have their result. The case without interfaces runs in a forked child and
 * reports through its exit status.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "Frameworks/foundation/DeploymentSettings.h"
#include "Runtime/Network/NetworkUtility.h"

namespace {

std::uint32_t NetworkOrder(const char* dotted)
{
    in_addr address{};
    inet_pton(AF_INET, dotted, &address);
    return address.s_addr;
}

TEST(NetworkUtility, PublicAddressesAreThoseOutsideThePrivateRanges)
{
    const std::pair<const char*, bool> cases[] = {
        {"172.15.255.255", true}, {"172.32.0.1", true},       {"172.16.0.1", false},  {"172.31.255.254", false},
        {"10.0.0.0", true},       {"10.0.0.1", false},        {"10.255.255.255", true}, {"192.168.255.255", true},
        {"192.168.0.1", false},   {"169.254.1.1", false},     {"127.0.0.1", false},   {"127.0.0.2", true},
        {"8.8.8.8", true},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(IsPublicAddress(NetworkOrder(address)), expected) << address;
}

TEST(NetworkUtility, LocalAddressesAreDottedSlotsWithoutLoopback)
{
    char addresses[kMaxLocalAddresses * kLocalAddressSlotBytes];
    // With every byte set beforehand, a zero found in an unused slot must have been written by the
    // call.
    std::memset(addresses, 'z', sizeof addresses);
    const int count = GetLocalAddresses(addresses);
    ASSERT_GE(count, 0);
    ASSERT_LE(count, kMaxLocalAddresses);
    for (int i = 0; i < kMaxLocalAddresses; ++i) {
        const char* slot = addresses + i * kLocalAddressSlotBytes;
        if (i < count) {
            in_addr parsed{};
            EXPECT_EQ(inet_pton(AF_INET, slot, &parsed), 1) << slot;
            EXPECT_STRNE(slot, "127.0.0.1");
        } else {
            EXPECT_EQ(slot[0], '\0') << "unused slots are zero";
        }
    }
}

// In a network namespace of its own only the (down) loopback exists: no
// address to report and no route to the probe address.
TEST(NetworkUtility, WithoutInterfacesThereIsNoLocalAddress)
{
    auto settings = std::make_shared<foundation::DeploymentSettings>();
    settings->setValue(foundation::DeploymentSettings::kLocalAddressProbe, foundation::DeploymentSettings::kHost, "192.0.2.1");
    foundation::DeploymentSettings::setCurrent(settings);
    // unshare moves the calling process into the new namespace, so a child does it and the test
    // process keeps its network. The child inherits the settings installed above.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNET) != 0)
            _exit(77);
        char addresses[kMaxLocalAddresses * kLocalAddressSlotBytes];
        const bool alone = GetLocalAddresses(addresses) == 0 && GetLocalIP() == "0.0.0.0" && !HavePublicAddress();
        // _exit skips the exit handlers and stdio buffers copied from the parent, so no test
        // output appears twice.
        _exit(alone ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Cleared before the assertions below, because a failing ASSERT returns from the test at once.
    foundation::DeploymentSettings::setCurrent(nullptr);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 77) << "unshare(CLONE_NEWNET) refused: the tests run as root, as CI does";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(NetworkUtility, LocalIPFollowsTheProbeRoute)
{
    auto settings = std::make_shared<foundation::DeploymentSettings>();
    settings->setValue(foundation::DeploymentSettings::kLocalAddressProbe, foundation::DeploymentSettings::kHost, "127.0.0.1");
    foundation::DeploymentSettings::setCurrent(settings);
    EXPECT_EQ(GetLocalIP(), "127.0.0.1");
    foundation::DeploymentSettings::setCurrent(nullptr);
}

TEST(NetworkUtility, ServiceAddressIsResolvedOnlyWhenUnset)
{
    netkit::PeerAddress set = netkit::PeerAddress::FromOctets(1, 2, 3, 4, 23466);
    EXPECT_TRUE(ResolveServiceAddress(set, "localhost", "", "unused"));
    EXPECT_EQ(set, netkit::PeerAddress::FromOctets(1, 2, 3, 4, 23466));

    // An ip of 0 marks the address as unset. Only the ip is filled in, and port 50005 is kept.
    netkit::PeerAddress unset{0, 50005};
    EXPECT_TRUE(ResolveServiceAddress(unset, "localhost", "ignored.example", "unused"));
    EXPECT_EQ(unset, netkit::PeerAddress::FromOctets(127, 0, 0, 1, 50005));

    netkit::PeerAddress missing{0, 10737};
    EXPECT_FALSE(ResolveServiceAddress(missing, ServiceHostName("noSuchService"), "localhost", "Cannot resolve the tester"));
    EXPECT_EQ(missing.ip, 0u);
}

}  // namespace
