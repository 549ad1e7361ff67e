// Feeds arbitrary bytes to the networking kit's datagram readers. The input
// is a run of datagrams, each a length byte and that many bytes: all go to
// one connection's reader, so fragments, acknowledgements and held-back
// messages build up state across datagrams; each also goes over loopback to
// a running peer, whose handshake readers see it as a stranger's datagram.
// Nothing may crash, read out of bounds or grow without bound.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "External/netkit/Connection.h"
#include "External/netkit/Peer.h"
#include "External/netkit/UdpSocket.h"

namespace {

struct Loopback {
    std::int64_t now = 1'000'000;
    std::unique_ptr<netkit::Peer> peer = netkit::Peer::Create({true, [this] { return now; }});
    netkit::UdpSocket stranger;
    netkit::PeerAddress address;

    Loopback()
    {
        peer->Startup(4, 1, 0, 0);
        peer->SetMaximumIncomingConnections(2);
        stranger.Open(0);
        address = netkit::PeerAddress::FromOctets(127, 0, 0, 1, peer->GetInternalAddress().port);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Loopback loopback;
    netkit::Connection connection(0);
    std::vector<netkit::DeliveredMessage> delivered;
    std::vector<std::vector<std::uint8_t>> replies;
    std::int64_t now = 0;
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        const std::uint8_t* datagram = data + at + 1;
        at += 1 + length;
        now += 7;
        delivered.clear();
        connection.Receive(datagram, length, now, delivered);
        replies.clear();
        connection.Flush(now, 32, replies);
        if (length > 0)
            loopback.stranger.SendTo(datagram, length, loopback.address);
    }
    loopback.now += 10;
    loopback.peer->Pump();
    while (netkit::Packet* packet = loopback.peer->Receive())
        loopback.peer->DeallocatePacket(packet);
    return 0;
}
