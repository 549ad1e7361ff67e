/*
 * Runs one connection test at a time as a small state machine on its own network peer. Start picks
 * the test and connects to the tester; Step then drains the packets each frame and passes them to
 * Handle. An accepted connection triggers RequestTest, and the answer or a failure ends in Finish,
 * which stores the status, returns to idle and shuts the peer down. m_Mode says whether a test
 * runs, m_Status holds the last result, and m_StartTime serves both the time-out and the wait
 * after an error.
 */
#include "Runtime/Network/ConnectionTester.h"

#include <array>
#include <utility>

#include "External/netkit/BitStream.h"
#include "External/netkit/PacketIds.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Utilities/LogAssert.h"

namespace {

constexpr std::uint16_t kTesterPeers = 2;
constexpr int kThreadSleepMs = 1;
constexpr int kThreadPriority = -99999;
constexpr int kConnectAttempts = 12;
constexpr int kConnectIntervalMs = 500;
constexpr int kShutdownMs = 200;
constexpr std::int64_t kTestTimeoutSeconds = 60;
// Counted from the start of the test, like the time-out. A test that times out does so at 61 whole
// seconds or later and may be retried at once; one that failed after 5 seconds is held for another
// 56.
constexpr std::int64_t kErrorHoldSeconds = 61;

// The status of each of the kit's NAT types, 0 to 4.
constexpr std::array<int, 5> kStatusOfNatType = {
    ConnectionTester::kPublicIPIsConnectable,
    ConnectionTester::kNATPunchthroughFullCone,
    ConnectionTester::kNATPunchthroughAddressRestrictedCone,
    ConnectionTester::kLimitedNATPunchthroughPortRestricted,
    ConnectionTester::kLimitedNATPunchthroughSymmetric,
};

}  // namespace

ConnectionTester::ConnectionTester(NetworkManager& manager, std::unique_ptr<netkit::Peer> peer,
                                   const netkit::PeerAddress& address, std::function<std::int64_t()> secondsNow,
                                   std::function<bool()> publicAddress)
    : m_Manager(manager), m_Peer(std::move(peer)), m_Address(address), m_SecondsNow(std::move(secondsNow)),
      m_PublicAddress(std::move(publicAddress))
{
    m_Peer->AttachPlugin(&m_NatType);
}

ConnectionTester::~ConnectionTester()
{
    m_Peer->Shutdown(0);
    // The plugin is a member, so the peer must let go of it before both are destroyed.
    m_Peer->DetachPlugin(&m_NatType);
}

void ConnectionTester::SetAddress(const netkit::PeerAddress& address)
{
    m_Address = address;
    m_Status = kUndetermined;
}

int ConnectionTester::Start(bool forceNatTest)
{
    // While the hold lasts, callers that ask again get the stored error instead of a new
    // connection attempt.
    if (m_Status == kError) {
        if (m_SecondsNow() - m_StartTime < kErrorHoldSeconds)
            return kError;
        m_Status = kUndetermined;
    } else if (m_Status < kUndetermined) {
        return m_Status;
    }
    // A running test is left alone. A finished result such as 7 gets past the checks above, so
    // asking again once idle runs a new test.
    if (m_Mode != kIdle)
        return kUndetermined;
    if (!m_Peer->IsActive() && !m_Peer->Startup(kTesterPeers, kThreadSleepMs, 0, kThreadPriority)) {
        m_Manager.ErrorLog(__FILE__, __LINE__, "Failed to initialize network connection before NAT test.");
        return Fail(kError);
    }
    m_StartTime = m_SecondsNow();
    if (!m_PublicAddress() || forceNatTest) {
        const bool connected = m_Peer->IsConnected(m_Address);
        if (!connected) {
            m_Manager.InfoLog(__FILE__, __LINE__, "Connecting to connection tester at %s", m_Address.ToString().c_str());
            if (!m_Peer->Connect(m_Address.ToString(false), m_Address.port, nullptr, 0, kConnectAttempts,
                                 kConnectIntervalMs)) {
                m_Manager.ErrorLog(__FILE__, __LINE__, "Failed to connect to connection tester during NAT test.");
                return Fail(kError);
            }
        }
        m_Status = kUndetermined;
        m_Mode = kNatTest;
        // No connection event will come to start it.
        if (connected)
            RequestTest();
        return kUndetermined;
    }
    m_Manager.InfoLog(__FILE__, __LINE__, "Starting public address connection test.");
    // The public test asks whether the tester can reach this server, so without one the result is
    // known before a connection is made.
    if (!m_Manager.IsServer()) {
        Finish(kPublicIPNoServerStarted);
        return kPublicIPNoServerStarted;
    }
    if (!m_Peer->Connect(m_Address.ToString(false), m_Address.port, nullptr, 0, kConnectAttempts, kConnectIntervalMs)) {
        m_Manager.ErrorLog(__FILE__, __LINE__, "Failed to connect the connection tester.");
        return Fail(kError);
    }
    m_Status = kUndetermined;
    m_Mode = kPublicTest;
    return kUndetermined;
}

// An error is kept, so the next frames report it and a retest waits for the
// hold to pass.
int ConnectionTester::Fail(int status)
{
    m_Status = status;
    m_Mode = kIdle;
    return status;
}

// Takes successes as well as errors: Fail merely stores the status and goes idle. Being idle is
// what ends the packet loop in Step, and the shutdown may block for up to 200 ms.
void ConnectionTester::Finish(int status)
{
    Fail(status);
    m_Peer->Shutdown(kShutdownMs, 0, netkit::Priority::Low);
}

int ConnectionTester::Step()
{
    // Checked before the packets are read, so an answer still queued after the limit no longer
    // counts.
    if (m_Mode != kIdle && m_SecondsNow() - m_StartTime > kTestTimeoutSeconds) {
        LogConsoleMessageString("Timeout during connection test", 0, __FILE__, __LINE__, kLogLog);
        Finish(kError);
        return kError;
    }
    if (!m_Peer->IsActive() || m_Mode == kIdle)
        return m_Status;
    // The mode is tested again for each packet, because handling one can finish the test; what is
    // still queued is then left unread.
    while (m_Mode != kIdle) {
        netkit::Packet* received = m_Peer->Receive();
        if (received == nullptr)
            break;
        // Handled as a copy: handling may shut the peer down.
        const netkit::Packet packet = *received;
        m_Peer->DeallocatePacket(received);
        if (packet.length() > 0)
            Handle(packet.data()[0], packet);
    }
    return m_Status;
}

// Either connection event leads to RequestTest, lost or refused connections finish with an error,
// and the tester's own two messages give the result. An unknown ID is logged and the test goes on
// waiting.
void ConnectionTester::Handle(std::uint8_t id, const netkit::Packet& packet)
{
    const std::string from = packet.systemAddress.ToString();
    switch (id) {
    case netkit::ID_ALREADY_CONNECTED:
        m_Manager.InfoLog(__FILE__, __LINE__,
                          "Already connected to connection tester, attempting to trigger new test.");
        RequestTest();
        break;
    case netkit::ID_CONNECTION_REQUEST_ACCEPTED:
        RequestTest();
        break;
    case netkit::ID_CONNECTION_ATTEMPT_FAILED:
        m_Manager.InfoLog(__FILE__, __LINE__, "Failed to connect to connection tester at %s", from.c_str());
        Finish(kError);
        break;
    case netkit::ID_NO_FREE_INCOMING_CONNECTIONS:
        m_Manager.ErrorLog(__FILE__, __LINE__, "The connection tester is not accepting new connections, test finished.");
        Finish(kError);
        break;
    case netkit::ID_DISCONNECTION_NOTIFICATION:
        m_Manager.InfoLog(__FILE__, __LINE__, "Disconnected from connection tester.");
        Finish(kError);
        break;
    case netkit::ID_CONNECTION_LOST:
        m_Manager.ErrorLog(__FILE__, __LINE__, "Lost connection to connection tester.");
        Finish(kError);
        break;
    case netkit::ID_CONNECTION_BANNED:
        m_Manager.InfoLog(__FILE__, __LINE__, "The connection tester has banned this connection.");
        Finish(kError);
        break;
    case kTesterNatTypeMessage:
        TakeNatType(packet);
        break;
    case kTesterFailedMessage:
        Finish(kPublicIPPortBlocked);
        break;
    default:
        m_Manager.InfoLog(__FILE__, __LINE__, "Received invalid message type %d from connection tester at %s", id,
                          from.c_str());
        break;
    }
}

// Sends what the mode calls for: the NAT test is left to the plugin, while the public test sends
// the game's port for the tester to try. When idle it does nothing.
void ConnectionTester::RequestTest()
{
    if (m_Mode == kNatTest) {
        m_Manager.InfoLog(__FILE__, __LINE__, "Starting NAT connection test.");
        m_NatType.DetectNatType(m_Address);
    } else if (m_Mode == kPublicTest) {
        netkit::BitStream request;
        TesterRequest{m_Manager.GetInternalPort()}.Write(request);
        m_Peer->Send(request, netkit::Priority::High, netkit::Reliability::Reliable, 0, m_Address, false);
        m_Manager.InfoLog(__FILE__, __LINE__, "Connection Tester requesting test on external IP and port %d",
                          m_Manager.GetInternalPort());
    }
}

void ConnectionTester::TakeNatType(const netkit::Packet& packet)
{
    netkit::BitStream in(packet.data(), packet.length());
    // Skips the message ID, which Step has already passed to Handle.
    in.IgnoreBits(8);
    TesterNatType answer;
    // The range check has to come before the table lookup: 3 gives status 5 (port restricted),
    // while 5 has no entry and ends the test as an error.
    if (!answer.Read(in) || answer.natType >= kStatusOfNatType.size()) {
        m_Manager.ErrorLog(__FILE__, __LINE__, "Connection Tester returned invalid NAT type.");
        Finish(kError);
        return;
    }
    Finish(kStatusOfNatType[answer.natType]);
}
