#pragma once

#include <array>
#include <cstdint>
#include <string>

// The hardware (link-level) address of a network interface.
using LinkAddress = std::array<std::uint8_t, 6>;

enum class LinkAddressStatus
{
    kRead,
    // No interface has that name.
    kNoInterfaceIndex,
    kInterfaceListUnreadable,
    kOutOfMemory,
    // The interface has no link-level address, or one that is not six bytes long.
    kNoLinkAddress
};

// Reads the address of the named interface into address.
using LinkAddressReader = LinkAddressStatus (*)(const std::string& interfaceName, LinkAddress& address);

// The host's reader: the interface's index, then its packet-level entry in
// the host's interface list.
LinkAddressStatus ReadHostLinkAddress(const std::string& interfaceName, LinkAddress& address);

// The reader the device identifier uses; tests hand it a fake address. Null
// goes back to the host's reader.
void SetLinkAddressReader(LinkAddressReader reader);
LinkAddressStatus ReadLinkAddress(const std::string& interfaceName, LinkAddress& address);
