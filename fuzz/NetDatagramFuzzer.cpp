// Feeds arbitrary bytes to the networking kit's datagram readers. A
// connection talks to a genuine partner while the input adds datagrams of its
// own, so fragments, acknowledgements and held-back messages build up state
// across datagrams, and made-up acknowledgements meet messages in flight. The
// input's first two bytes put each side's first message number a little
// before the numbers wrap; then comes a run of steps, each a step byte and
// what it needs:
//   % 4 == 0  the connection queues a message (kind, channel and length from
//             the step byte and the next one)
//   % 4 == 1  the partner queues one the same way
//   % 4 == 2  a length byte and that many bytes: a datagram body for the
//             connection; it also goes over loopback to a running peer,
//             whose handshake readers see it as a stranger's datagram
//   % 4 == 3  time passes, and each side's datagrams go to the other, those
//             the step byte's upper bits pick lost on the way
// Nothing may crash, read out of bounds or grow without bound.

#include <algorithm>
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

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_At(data), m_End(data + size) {}

    bool AtEnd() const { return m_At == m_End; }
    std::uint8_t Byte() { return AtEnd() ? 0 : *m_At++; }
    // Up to length bytes, fewer at the end.
    std::vector<std::uint8_t> Bytes(std::size_t length)
    {
        length = std::min<std::size_t>(length, std::size_t(m_End - m_At));
        std::vector<std::uint8_t> bytes(m_At, m_At + length);
        m_At += length;
        return bytes;
    }

private:
    const std::uint8_t* m_At;
    const std::uint8_t* m_End;
};

// Up to 1024 numbers before the wrap.
std::uint32_t NearTheWrap(std::uint8_t choice)
{
    return 0u - 1u - 4u * choice;
}

void QueueFrom(Input& input, std::uint8_t step, netkit::Connection& connection)
{
    const auto reliability = netkit::Reliability((step >> 2) & 3);
    const auto channel = std::uint8_t(step >> 4);
    // Now and then larger than a datagram, so it travels in fragments.
    const std::size_t length = (step & 0x80) != 0 ? 1300 + input.Byte() * 8 : input.Byte() + 1;
    std::vector<std::uint8_t> payload(length, step);
    connection.Queue(payload.data(), payload.size(), reliability, channel, false);
}

void Exchange(netkit::Connection& from, netkit::Connection& to, std::int64_t now, std::uint8_t lossBits)
{
    std::vector<std::vector<std::uint8_t>> datagrams;
    from.Flush(now, 0, datagrams);
    std::vector<netkit::DeliveredMessage> delivered;
    for (std::size_t i = 0; i < datagrams.size(); ++i) {
        if ((lossBits >> (i % 8)) & 1)
            continue;
        delivered.clear();
        to.Receive(datagrams[i].data() + 1, datagrams[i].size() - 1, now, delivered);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Loopback loopback;
    Input input(data, size);
    const std::uint32_t connectionFirst = NearTheWrap(input.Byte());
    const std::uint32_t partnerFirst = NearTheWrap(input.Byte());
    netkit::Connection connection(0, connectionFirst, partnerFirst);
    netkit::Connection partner(0, partnerFirst, connectionFirst);
    std::vector<netkit::DeliveredMessage> delivered;
    std::int64_t now = 0;
    while (!input.AtEnd()) {
        const std::uint8_t step = input.Byte();
        switch (step % 4) {
        case 0: QueueFrom(input, step, connection); break;
        case 1: QueueFrom(input, step, partner); break;
        case 2: {
            const std::vector<std::uint8_t> body = input.Bytes(input.Byte());
            delivered.clear();
            connection.Receive(body.data(), body.size(), now, delivered);
            if (!body.empty())
                loopback.stranger.SendTo(body.data(), body.size(), loopback.address);
            break;
        }
        case 3:
            now += 7 * (step >> 2);
            Exchange(connection, partner, now, std::uint8_t(step >> 2));
            Exchange(partner, connection, now, std::uint8_t(step >> 5));
            break;
        }
    }
    loopback.now += 10;
    loopback.peer->Pump();
    while (netkit::Packet* packet = loopback.peer->Receive())
        loopback.peer->DeallocatePacket(packet);
    return 0;
}
