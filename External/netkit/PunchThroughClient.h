#pragma once

#include <unordered_set>

#include "External/netkit/Guid.h"
#include "External/netkit/Plugin.h"
#include "External/netkit/PeerAddress.h"

namespace netkit {

// Opens a path to a peer known by its GUID through a facilitator both are
// connected to. The facilitator's answers come up as packets: 74 (byte:
// non-zero when this side asked; the packet's address and GUID are the other
// side's, already probed), 69 and 71 (the target's GUID as uint64), 73 (bit:
// 1 when this side started; the packet's GUID is the target's). Results from
// any peer but the facilitator are dropped.
//
// With the facilitator: 68 and the uint64 GUID asks; the facilitator sends
// 74 with the byte, the other side's address and uint64 GUID, 69 or 71 with
// the GUID, or 73 with the GUID and the bit.
class PunchThroughClient : public Plugin {
public:
    void SetFacilitator(const PeerAddress& facilitator) { m_Facilitator = facilitator; }
    // False when not attached or the request cannot be sent.
    bool RequestPunchThrough(Guid target, const PeerAddress& facilitator);
    bool IsAttached() const { return GetPeer() != nullptr; }

    void OnDetach() override;
    bool OnReceive(Packet& packet) override;

private:
    bool TakeSucceeded(Packet& packet);
    bool TakeFailed(Packet& packet);

    PeerAddress m_Facilitator;
    // The other sides probed, whose pongs are this plug-in's.
    std::unordered_set<PeerAddress, PeerAddressHash> m_Probed;
};

}  // namespace netkit
