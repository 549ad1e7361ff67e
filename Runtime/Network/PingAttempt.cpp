/*
 * Performs one ping: builds an ICMP echo request, sends it, and times the wait for an answer.
 * RunPingAttempt parses the address and owns the socket from open to close, while Measure does the
 * timed exchange on it. Each failure is logged and leaves the time at -1, and every path ends in
 * Finish and then Release.
 */
#include "Runtime/Network/PingAttempt.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "Runtime/Network/IcmpSocket.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/PingRecord.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/LogAssert.h"

namespace {

constexpr int kReceiveTimeoutSeconds = 1;

// Sends the request and waits for the reply; the measured milliseconds, or
// -1. The socket is open and stays open.
int Measure(IcmpSocketCalls& socket, int fd, std::uint32_t address)
{
    if (socket.SetReceiveTimeout(fd, kReceiveTimeoutSeconds) != 0) {
        // Without a time-out the receive could wait for ever.
        ReportSystemError("Ping: Error setting socket options");
        return -1;
    }
    if (socket.Connect(fd, address) != 0) {
        ReportSystemError("Ping: Error during connect");
        return -1;
    }
    const auto request = EchoRequest();
    // The clock starts once the request is built, so only sending and waiting are measured.
    const std::int64_t start = socket.Now();
    if (socket.Send(fd, request.data(), request.size()) != ssize_t(request.size())) {
        ReportSystemError("Ping: Error sending ICMP packet");
        return -1;
    }
    std::uint8_t reply[kEchoRequestBytes];
    const ssize_t received = socket.Receive(fd, reply, sizeof reply);
    if (received < 0) {
        ReportSystemError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
        return -1;
    }
    if (received == 0) {
        ConsolePrintf("Ping: Nothing to receive\n");
        return -1;
    }
    return int(socket.Now() - start);
}

}  // namespace

// Sums the words, folds the carries back in and inverts. Bytes FF FF 00 02 sum to 0x10001, fold to
// 0x0002 and give 0xFFFD.
std::uint16_t InternetChecksum(const std::uint8_t* bytes, std::size_t length)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2)
        sum += std::uint32_t(bytes[i] << 8 | bytes[i + 1]);
    // An odd last byte counts as the high half of a word whose low half is zero.
    if (length % 2 != 0)
        sum += std::uint32_t(bytes[length - 1]) << 8;
    // One fold can carry again: 0x1FFFF becomes 0x10000, then 1.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return std::uint16_t(~sum);
}

std::array<std::uint8_t, kEchoRequestBytes> EchoRequest()
{
    std::array<std::uint8_t, kEchoRequestBytes> request{};
    request[0] = 8;
    std::memset(request.data() + 8, 'X', kEchoRequestBytes - 9);
    // Computed while bytes 2 and 3 are still zero, as the checksum field must be when summed.
    const std::uint16_t checksum = InternetChecksum(request.data(), request.size());
    request[2] = std::uint8_t(checksum >> 8);
    request[3] = std::uint8_t(checksum);
    return request;
}

void RunPingAttempt(PingRecord& record, IcmpSocketCalls& socket)
{
    const std::string address = record.GetAddress();
    in_addr parsed{};
    int time = -1;
    if (address.empty()) {
        LogConsoleMessage("No IP present in PingTime structure.", 0, __FILE__, __LINE__, kLogError);
    } else if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) {
        // inet_pton does not set errno for a malformed address, so it is set before the report.
        errno = EINVAL;
        ReportSystemError("Ping: Error during connect");
    } else if (const int fd = socket.Open(); fd < 0) {
        ReportSystemError("Ping: Error creating socket");
    } else {
        time = Measure(socket, fd, parsed.s_addr);
        if (socket.Close(fd) != 0)
            ReportSystemError("Ping: Error closing socket");
    }
    // Finish must come first, since Release may delete the record.
    record.Finish(time);
    record.Release();
}
