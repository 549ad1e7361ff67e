/*
 * Wraps an IPv4 UDP socket and finds the machine's own address. Open creates, sizes and binds a
 * descriptor and stores it with its port only once all of that has worked; sending, receiving and
 * waiting test the stored descriptor and do nothing on a closed socket. PeerAddress holds host
 * byte order, so values are swapped right beside the system calls.
 */
#include "External/netkit/UdpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace netkit {

namespace {

// Large enough for a burst of a whole reassembly window.
constexpr int kBufferBytes = 4 << 20;

sockaddr_in ToSockaddr(const PeerAddress& address)
{
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_addr.s_addr = htonl(address.ip);
    out.sin_port = htons(address.port);
    return out;
}

}  // namespace

bool UdpSocket::Open(std::uint16_t port)
{
    // Reopening drops the earlier descriptor first, so a failed Open leaves the socket closed with
    // port 0.
    Close();
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kBufferBytes, sizeof kBufferBytes);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kBufferBytes, sizeof kBufferBytes);
    sockaddr_in local = ToSockaddr(PeerAddress{INADDR_ANY, port});
    socklen_t length = sizeof local;
    // getsockname overwrites local with the bound address, which is how the port picked for a
    // request of 0 is learnt.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        ::close(fd);
        return false;
    }
    m_Fd = fd;
    m_Port = ntohs(local.sin_port);
    return true;
}

void UdpSocket::Close()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
    m_Fd = -1;
    m_Port = 0;
}

bool UdpSocket::SendTo(const std::uint8_t* data, std::size_t length, const PeerAddress& to) const
{
    const sockaddr_in address = ToSockaddr(to);
    // True means the system took the whole datagram, not that it arrived.
    return m_Fd >= 0 &&
           sendto(m_Fd, data, length, 0, reinterpret_cast<const sockaddr*>(&address), sizeof address) == ssize_t(length);
}

std::optional<std::size_t> UdpSocket::ReceiveFrom(std::uint8_t* buffer, std::size_t capacity, PeerAddress& from) const
{
    if (m_Fd < 0)
        return std::nullopt;
    for (;;) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        // The descriptor is non-blocking, so an empty queue gives -1 here instead of stalling. An
        // empty datagram gives 0, which is returned as a length and not as none.
        const ssize_t received = recvfrom(m_Fd, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&address), &length);
        if (received < 0)
            return std::nullopt;  // nothing waiting (or an error the next pass sees again)
        if (address.sin_family != AF_INET)
            continue;
        from = PeerAddress{ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
        return std::size_t(received);
    }
}

void UdpSocket::WaitReadable(int timeoutMs) const
{
    if (m_Fd < 0)
        return;
    pollfd entry{m_Fd, POLLIN, 0};
    // The wait may end by data, timeout or a signal; the result is dropped, so only ReceiveFrom
    // tells whether a datagram is there.
    poll(&entry, 1, timeoutMs);
}

std::uint32_t LocalInterfaceAddress()
{
    ifaddrs* interfaces = nullptr;
    std::uint32_t found = INADDR_LOOPBACK;
    if (getifaddrs(&interfaces) != 0)
        return found;
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        // An interface can have no address at all, so the null test must come before the family is
        // read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0 ||
            (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        found = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        break;
    }
    freeifaddrs(interfaces);
    return found;
}

}  // namespace netkit
