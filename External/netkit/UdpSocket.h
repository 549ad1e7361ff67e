#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "External/netkit/PeerAddress.h"

namespace netkit {

// A non-blocking IPv4 datagram socket bound to every interface.
class UdpSocket {
public:
    UdpSocket() = default;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    ~UdpSocket() { Close(); }

    // Port 0 takes any free port.
    bool Open(std::uint16_t port);
    void Close();
    bool IsOpen() const { return m_Fd >= 0; }
    std::uint16_t LocalPort() const { return m_Port; }

    bool SendTo(const std::uint8_t* data, std::size_t length, const PeerAddress& to) const;
    // The next datagram's length, or none when nothing waits.
    std::optional<std::size_t> ReceiveFrom(std::uint8_t* buffer, std::size_t capacity, PeerAddress& from) const;
    // Waits up to timeoutMs for a datagram to arrive.
    void WaitReadable(int timeoutMs) const;

private:
    int m_Fd = -1;
    std::uint16_t m_Port = 0;
};

// The machine's address on its first running non-loopback IPv4 interface,
// else 127.0.0.1.
std::uint32_t LocalInterfaceAddress();

}  // namespace netkit
