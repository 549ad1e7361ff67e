#pragma once

#include "External/netkit/PeerAddress.h"
#include "External/netkit/Plugin.h"

namespace netkit {

// Asks a connected NAT-type tester what kind of address translation lies
// between it and this peer; the tester's answer arrives as its own packet
// (the engine's 108: one byte, 0 none, 1 full cone, 2 address-restricted,
// 3 port-restricted, 4 symmetric). The request is 107 alone.
class NatTypeClient : public Plugin {
public:
    // False when not attached or the request cannot be sent.
    bool DetectNatType(const PeerAddress& tester);
};

}  // namespace netkit
