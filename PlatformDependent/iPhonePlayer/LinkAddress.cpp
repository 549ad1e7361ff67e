/*
 * Finds the six-byte hardware address of a named interface on Linux. ReadLinkAddress goes through
 * a replaceable reader, whose pointer starts at the host's reader and is never null. The host's
 * reader writes to address only when it returns kRead.
 */
#include "PlatformDependent/iPhonePlayer/LinkAddress.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

namespace
{
LinkAddressReader gLinkAddressReader = &ReadHostLinkAddress;

struct InterfaceListDeleter
{
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};
} // namespace

LinkAddressStatus ReadHostLinkAddress(const std::string& interfaceName, LinkAddress& address)
{
    const unsigned index = if_nametoindex(interfaceName.c_str());
    if (index == 0)
        return LinkAddressStatus::kNoInterfaceIndex;
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0)
        return errno == ENOMEM ? LinkAddressStatus::kOutOfMemory : LinkAddressStatus::kInterfaceListUnreadable;
    const std::unique_ptr<ifaddrs, InterfaceListDeleter> list(first);
    for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next)
    {
        // An interface can have several entries, one for each address, and an entry may have no
        // address at all. Only an AF_PACKET entry may be read as sockaddr_ll.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_ifindex != static_cast<int>(index))
            continue;
        // A longer or shorter address, say one of 8 bytes, ends the search and is not cut or
        // padded.
        if (link->sll_halen != address.size())
            return LinkAddressStatus::kNoLinkAddress;
        std::copy_n(link->sll_addr, address.size(), address.begin());
        return LinkAddressStatus::kRead;
    }
    return LinkAddressStatus::kNoLinkAddress;
}

void SetLinkAddressReader(LinkAddressReader reader)
{
    gLinkAddressReader = reader != nullptr ? reader : &ReadHostLinkAddress;
}

LinkAddressStatus ReadLinkAddress(const std::string& interfaceName, LinkAddress& address)
{
    return gLinkAddressReader(interfaceName, address);
}
