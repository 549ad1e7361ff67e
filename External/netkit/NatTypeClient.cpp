/*
 * Sends the one-byte request over the attached peer to the tester alone, without waiting, so true
 * means no more than accepted for sending.
 */
#include "External/netkit/NatTypeClient.h"

#include <cstdint>

#include "External/netkit/PacketIds.h"
#include "External/netkit/Peer.h"

namespace netkit {

bool NatTypeClient::DetectNatType(const PeerAddress& tester)
{
    if (GetPeer() == nullptr)
        return false;
    const std::uint8_t request = ID_NAT_TYPE_DETECTION_REQUEST;
    return GetPeer()->Send(&request, 1, Priority::High, Reliability::ReliableOrdered, 0, tester, false);
}

}  // namespace netkit
