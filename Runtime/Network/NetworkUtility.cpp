#include "Runtime/Network/NetworkUtility.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Frameworks/foundation/DeploymentSettings.h"
#include "Runtime/Utilities/LogAssert.h"

namespace {

constexpr char kNoAddress[] = "0.0.0.0";

bool InRange(std::uint32_t address, std::uint32_t first, std::uint32_t last)
{
    return address >= first && address <= last;
}

// The range tests rely on host order here, with the first octet the most significant, because they
// compare plain numbers.
std::uint32_t Dotted(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    return netkit::PeerAddress::FromOctets(a, b, c, d, 0).ip;
}

std::string FirstLocalAddress()
{
    char addresses[kMaxLocalAddresses * kLocalAddressSlotBytes];
    return GetLocalAddresses(addresses) > 0 ? std::string(addresses) : std::string(kNoAddress);
}

}  // namespace

void ReportSystemError(const char* message)
{
    // Reads errno as it stands, so a call belongs directly after the failure it reports.
    std::fprintf(stderr, "%s: %s\n", message, std::strerror(errno));
}

int GetLocalAddresses(char (&buffer)[kMaxLocalAddresses * kLocalAddressSlotBytes])
{
    std::memset(buffer, 0, sizeof buffer);
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        ReportSystemError("Error getting interface addresses");
        return 0;
    }
    int count = 0;
    for (const ifaddrs* entry = interfaces; entry != nullptr && count < kMaxLocalAddresses; entry = entry->ifa_next) {
        if ((entry->ifa_flags & IFF_UP) == 0 || entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        // Placed by count and not by the interface's position, so skipped interfaces leave no
        // gaps: after two kept addresses the next one starts at byte 32.
        char* slot = buffer + count * kLocalAddressSlotBytes;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, slot, kLocalAddressSlotBytes) == nullptr) {
            std::fprintf(stderr, "%s: inet_ntop failed!\n", entry->ifa_name);
            std::memset(slot, 0, kLocalAddressSlotBytes);
            continue;
        }
        if (std::strcmp(slot, "127.0.0.1") == 0) {
            // The loopback text is already in the slot. Wiping it keeps the slots past the count
            // zero when no later interface fills this one.
            std::memset(slot, 0, kLocalAddressSlotBytes);
            continue;
        }
        ++count;
    }
    freeifaddrs(interfaces);
    return count;
}

bool IsPublicAddress(std::uint32_t networkOrderAddress)
{
    const std::uint32_t address = ntohl(networkOrderAddress);
    return !(InRange(address, Dotted(10, 0, 0, 1), Dotted(10, 255, 255, 254)) ||
             InRange(address, Dotted(169, 254, 0, 1), Dotted(169, 254, 255, 254)) ||
             InRange(address, Dotted(172, 16, 0, 1), Dotted(172, 31, 255, 254)) ||
             InRange(address, Dotted(192, 168, 0, 1), Dotted(192, 168, 255, 254)) || address == Dotted(127, 0, 0, 1));
}

bool HavePublicAddress()
{
    char addresses[kMaxLocalAddresses * kLocalAddressSlotBytes];
    const int count = GetLocalAddresses(addresses);
    for (int i = 0; i < count; ++i) {
        in_addr address{};
        // inet_pton leaves the address in network order, which is what IsPublicAddress expects.
        if (inet_pton(AF_INET, addresses + i * kLocalAddressSlotBytes, &address) == 1 && IsPublicAddress(address.s_addr))
            return true;
    }
    return false;
}

std::string GetLocalIP()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd <= 0) {
        ReportSystemError("GetLocalIP: Error setting socket");
        if (fd == 0)
            close(fd);
        return kNoAddress;
    }
    const auto probe = foundation::DeploymentSettings::current()->value(foundation::DeploymentSettings::kLocalAddressProbe,
                                                                        foundation::DeploymentSettings::kHost);
    sockaddr_in outside{};
    outside.sin_family = AF_INET;
    outside.sin_port = htons(80);
    std::string result;
    // The order matters: the probe is dereferenced only when present, and connect runs only once
    // sin_addr is filled in. The setting has to be a numeric address, since inet_pton resolves no
    // names.
    if (!probe || inet_pton(AF_INET, probe->c_str(), &outside.sin_addr) != 1 ||
        connect(fd, reinterpret_cast<const sockaddr*>(&outside), sizeof outside) != 0) {
        ReportSystemError("GetLocalIP: Error during connect");
        result = FirstLocalAddress();
    } else {
        sockaddr_in local{};
        socklen_t length = sizeof local;
        char text[INET_ADDRSTRLEN] = {};
        // Connecting made the system choose a local address for the socket; getsockname reads it
        // back.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
            inet_ntop(AF_INET, &local.sin_addr, text, sizeof text) == nullptr) {
            ReportSystemError("GetLocalIP: Error using getsockname");
            result = FirstLocalAddress();
        } else {
            result = text;
        }
    }
    // Both outcomes of the connect end here, so the descriptor is closed once.
    close(fd);
    return result;
}

std::string ServiceHostName(const char* service)
{
    return foundation::DeploymentSettings::current()->value(service, foundation::DeploymentSettings::kHost).value_or("");
}

bool ResolveServiceAddress(netkit::PeerAddress& address, const std::string& defaultHostName,
                           const std::string& alternativeHostName, const char* errorText)
{
    (void)alternativeHostName;
    if (address.ip != 0)
        return true;
    // An empty name skips the lookup and counts as a failed one.
    const auto parsed = defaultHostName.empty() ? std::nullopt : netkit::LookupHost(defaultHostName, address.port);
    if (!parsed) {
        LogConsoleMessage(errorText, 0, __FILE__, __LINE__, kLogError);
        return false;
    }
    address.ip = parsed->ip;
    return true;
}
