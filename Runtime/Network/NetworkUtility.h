#pragma once
// Services of the multiplayer layer that ask the operating system directly:
// local addresses, public-address tests and the outside services' addresses.

#include <cstdint>
#include <string>

#include "External/netkit/PeerAddress.h"

// Writes "message: <the text of errno>" to standard error, the way the
// socket helpers report a failed system call.
void ReportSystemError(const char* message);

constexpr int kMaxLocalAddresses = 10;
constexpr int kLocalAddressSlotBytes = 16;

// Fills buffer (kMaxLocalAddresses slots of kLocalAddressSlotBytes, zeroed
// first) with the dotted IPv4 addresses of the interfaces that are up, in
// the system's order, leaving out "127.0.0.1". Returns how many.
int GetLocalAddresses(char (&buffer)[kMaxLocalAddresses * kLocalAddressSlotBytes]);

// False for the private and link-local ranges (their network and broadcast
// addresses excepted) and for 127.0.0.1 exactly. networkOrderAddress is as
// in a socket address.
bool IsPublicAddress(std::uint32_t networkOrderAddress);
// True when any local address is public.
bool HavePublicAddress();
// The address of the interface the system would use for outside traffic,
// found by connecting a datagram socket (nothing is sent) to the address of
// the "localAddressProbe" setting; else the first local address, else
// "0.0.0.0".
std::string GetLocalIP();

// The host name a deployment gives an outside service of the multiplayer
// layer (the "host" of its settings entry); empty when there is none.
std::string ServiceHostName(const char* service);
// An address already set is left alone. Otherwise the default host name is
// looked up and the address set from it, keeping the port; a failed lookup
// logs errorText as an error and returns false. The alternative host name
// is not used.
bool ResolveServiceAddress(netkit::PeerAddress& address, const std::string& defaultHostName,
                           const std::string& alternativeHostName, const char* errorText);
