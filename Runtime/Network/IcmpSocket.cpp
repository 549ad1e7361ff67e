/*
 * Makes the system calls of an ICMP echo over IPv4. Open chooses the kind of socket and
 * SetReceiveTimeout records the wait; Receive depends on both, so they come before it on the same
 * object, which serves one socket at a time.
 */
#include "Runtime/Network/IcmpSocket.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "External/netkit/Clock.h"

namespace {

constexpr std::uint8_t kEchoReply = 0;

}  // namespace

int SystemIcmpSocket::Open()
{
    m_Raw = false;
    const int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    // Refused permission or an unsupported protocol leads to the raw socket; other errors, such as
    // too many open files, are returned as they are.
    if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EPROTONOSUPPORT))
        return fd;
    m_Raw = true;
    return socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
}

int SystemIcmpSocket::SetReceiveTimeout(int fd, int seconds)
{
    m_TimeoutSeconds = seconds;
    // Zero seconds would mean no time-out at all to the system.
    timeval timeout{seconds, 0};
    return setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

int SystemIcmpSocket::Connect(int fd, std::uint32_t networkOrderAddress)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = networkOrderAddress;
    return connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

ssize_t SystemIcmpSocket::Send(int fd, const std::uint8_t* data, std::size_t length)
{
    return send(fd, data, length, 0);
}

ssize_t SystemIcmpSocket::Receive(int fd, std::uint8_t* buffer, std::size_t capacity)
{
    if (!m_Raw)
        return recv(fd, buffer, capacity, 0);
    // Other ICMP traffic must not stretch the wait past the time-out.
    const std::int64_t deadline = Now() + std::int64_t(m_TimeoutSeconds) * 1000;
    std::uint8_t packet[1500];
    for (;;) {
        const ssize_t received = recv(fd, packet, sizeof packet, 0);
        if (received <= 0)
            return received;
        // The low half of the first byte is the IP header's length in 32-bit words: 0x45 gives 5 *
        // 4 = 20 bytes, so a reply needs at least 28. Its identifier and sequence number must both
        // be 0.
        const std::size_t headerBytes = std::size_t(packet[0] & 0x0F) * 4;
        const bool ourReply = std::size_t(received) >= headerBytes + 8 && packet[headerBytes] == kEchoReply &&
                              packet[headerBytes + 4] == 0 && packet[headerBytes + 5] == 0 &&
                              packet[headerBytes + 6] == 0 && packet[headerBytes + 7] == 0;
        if (ourReply) {
            const std::size_t length = std::min(capacity, std::size_t(received) - headerBytes);
            std::memcpy(buffer, packet + headerBytes, length);
            return ssize_t(length);
        }
        if (Now() >= deadline) {
            // Looks to the caller like recv's own time-out.
            errno = EAGAIN;
            return -1;
        }
    }
}

int SystemIcmpSocket::Close(int fd)
{
    return close(fd);
}

std::int64_t SystemIcmpSocket::Now()
{
    return netkit::GetTime();
}
