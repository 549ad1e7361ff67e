#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// The socket calls of one ping attempt, behind an interface so tests can
// stand in for the system. Each returns what its system call would (-1 with
// errno set on failure).
class IcmpSocketCalls {
public:
    virtual ~IcmpSocketCalls() = default;
    virtual int Open() = 0;
    virtual int SetReceiveTimeout(int fd, int seconds) = 0;
    virtual int Connect(int fd, std::uint32_t networkOrderAddress) = 0;
    virtual ssize_t Send(int fd, const std::uint8_t* data, std::size_t length) = 0;
    // The ICMP message of the reply (no IP header).
    virtual ssize_t Receive(int fd, std::uint8_t* buffer, std::size_t capacity) = 0;
    virtual int Close(int fd) = 0;
    // Milliseconds of the networking kit's clock.
    virtual std::int64_t Now() = 0;
};

// The system's ICMP echo socket: an unprivileged datagram socket, or where
// the system refuses those and raw sockets are allowed, a raw one. A raw
// socket sees every ICMP message (on loopback its own request too), so it
// strips the IP header and passes on only an echo reply to our request.
class SystemIcmpSocket : public IcmpSocketCalls {
public:
    int Open() override;
    int SetReceiveTimeout(int fd, int seconds) override;
    int Connect(int fd, std::uint32_t networkOrderAddress) override;
    ssize_t Send(int fd, const std::uint8_t* data, std::size_t length) override;
    ssize_t Receive(int fd, std::uint8_t* buffer, std::size_t capacity) override;
    int Close(int fd) override;
    std::int64_t Now() override;

private:
    bool m_Raw = false;
    int m_TimeoutSeconds = 0;
};
