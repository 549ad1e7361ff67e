#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "External/netkit/Connection.h"
#include "External/netkit/Crypto.h"
#include "External/netkit/FaultInjector.h"
#include "External/netkit/Peer.h"
#include "External/netkit/UdpSocket.h"

namespace netkit {

// The peer over one UDP socket. One mutex guards all state; the kit thread
// (or Pump) takes it for each pass, callers for each operation. Plugins and
// RPC handlers run outside it, on the caller's thread.
//
// Setting up a connection: Hello -> Cookie (the server keeps nothing yet and
// answers with less than it got) -> ConnectRequest with the cookie ->
// Challenge (server nonce, key share when secured) -> Response (password
// proof: an HMAC keyed with the password, so the password never travels) ->
// Accepted. Challenge and Response each carry the random number its
// sender's messages start at. Every datagram of a secured connection then
// ends in an HMAC-SHA256 under the session key agreed by X25519.
class UdpPeer final : public Peer {
public:
    explicit UdpPeer(PeerOptions options);
    ~UdpPeer() override;

    bool Startup(std::uint16_t maxPeers, int threadSleepMs, std::uint16_t localPort, int threadPriority) override;
    bool Connect(const std::string& host, std::uint16_t port, const char* password, int passwordLength, int attempts,
                 int intervalMs) override;
    void Shutdown(int blockMs, std::uint8_t channel, Priority priority) override;
    bool IsActive() const override;
    bool IsConnected(const PeerAddress& address, bool includeInProgress, bool includeDisconnecting) const override;
    std::uint16_t NumberOfConnections() const override;
    std::uint16_t GetMaximumNumberOfPeers() const override;
    Packet* Receive() override;
    void DeallocatePacket(Packet* packet) override;
    bool Send(const std::uint8_t* data, std::size_t length, Priority priority, Reliability reliability, std::uint8_t channel,
              const PeerAddress& address, bool broadcast) override;
    using Peer::Send;
    void RegisterRPC(const std::string& name, RpcHandler handler) override;
    bool RPC(const std::string& name, const BitStream* payload, Priority priority, Reliability reliability,
             std::uint8_t channel, const PeerAddress& address, bool broadcast, std::optional<std::int64_t> timestamp) override;
    bool RelayedRPC(const std::string& name, const BitStream* payload, Priority priority, Reliability reliability,
                    std::uint8_t channel, const PeerAddress& proxy, std::optional<std::int64_t> timestamp,
                    std::uint8_t relayId, const PeerAddress& destination) override;
    std::optional<std::string> HandleRPCPacket(const std::uint8_t* data, std::uint32_t length, const PeerAddress& sender) override;
    bool Ping(const std::string& host, std::uint16_t port, bool onlyIfAccepting) override;
    void SetMaximumIncomingConnections(std::uint16_t count) override;
    std::uint16_t GetMaximumIncomingConnections() const override;
    void SetIncomingPassword(const char* password, int length) override;
    void GetIncomingPassword(char* buffer, int* length) const override;
    void CloseConnection(const PeerAddress& address, bool sendNotification, std::uint8_t channel, Priority priority) override;
    void InitializeSecurity() override;
    void DisableSecurity() override;
    void AddToBanList(const std::string& ipText) override;
    void ClearBanList() override;
    PeerAddress GetInternalAddress(const PeerAddress& address) const override;
    PeerAddress GetExternalAddress(const PeerAddress& address) const override;
    Guid GetGuidOfAddress(const PeerAddress& address) const override;
    int GetLastPing(const PeerAddress& address) const override;
    void AttachPlugin(Plugin* plugin) override;
    void DetachPlugin(Plugin* plugin) override;
    std::int64_t GetTime() const override;
    void Pump() override;
    void SetFaultInjection(const FaultSettings& settings) override;
    FaultCounters GetFaultCounters() const override;
    DatagramCounters GetDatagramCounters() const override;
    void SetLogCallback(std::function<void(const std::string&)> log) override;

private:
    enum class Stage {
        SentHello,           // client
        SentRequest,         // client
        SentResponse,        // client
        Challenged,          // server: challenge sent, waiting for the response
        Connected,
        Disconnecting,       // close notice sent, waiting for its acknowledgement
        ClosedByOtherSide,   // close notice received; goes after this pass
    };
    // Every datagram of a secured connection ends in one.
    static constexpr std::size_t kTagBytes = sizeof(Digest);
    struct Remote {
        PeerAddress address;
        bool outgoing = false;
        Stage stage = Stage::SentHello;
        Guid guid;
        // Handshake.
        std::uint64_t attemptNonce = 0;
        std::uint8_t cookie[16]{};
        std::uint8_t serverNonce[16]{};
        std::string password;  // client side, for the proof
        bool wantSecurity = false;
        int attemptsLeft = 0;
        int intervalMs = 0;
        std::int64_t nextAttempt = 0;
        std::int64_t deadline = 0;  // server pending, or a close awaiting its acknowledgement
        std::vector<std::uint8_t> lastHandshake;  // sent again when the other side repeats itself
        KeyPair keys;
        KeyBytes serverPublicKey{};
        std::int64_t handshakeRoundTrip = -1;
        // Where each side's message numbers start, random and told in the
        // handshake (the server's in its challenge, the client's in its
        // response).
        std::uint32_t firstSentNumber = 0;
        std::uint32_t firstReceivedNumber = 0;
        // Session.
        bool secured = false;
        KeyBytes sessionKey{};
        bool tamperReported = false;
        std::unique_ptr<Connection> link;
        std::int64_t clockOffset = 0;  // ours minus theirs
        std::int64_t lastKeepAlive = 0;

        bool InHandshake() const { return stage == Stage::SentHello || stage == Stage::SentRequest || stage == Stage::SentResponse || stage == Stage::Challenged; }
    };

    std::int64_t Now() const { return m_Clock(); }
    void Log(const std::string& line) const;
    void RunThread();
    // One pass: read datagrams, run timers, send what is due.
    void Process(std::int64_t now);
    void HandleDatagram(const std::uint8_t* data, std::size_t length, const PeerAddress& from, std::int64_t now);
    void HandleData(Remote& remote, const std::uint8_t* data, std::size_t length, std::int64_t now);
    void HandleSystemMessage(Remote& remote, std::span<const std::uint8_t> message, std::int64_t now);
    void DeliverUserMessage(Remote& remote, std::span<const std::uint8_t> message);
    void RunTimers(std::int64_t now);
    void FlushConnections(std::int64_t now);
    void SendDatagram(std::vector<std::uint8_t> datagram, const PeerAddress& to, std::int64_t now);
    void PushPacket(std::uint8_t id, const PeerAddress& from, Guid guid);
    void PushPacket(std::vector<std::uint8_t> bytes, const PeerAddress& from, Guid guid);
    // A returned packet when one is spare (its storage kept), else a new one.
    std::unique_ptr<Packet> NewPacket(const PeerAddress& from, Guid guid);
    void BeginClose(Remote& remote, std::uint8_t channel, std::int64_t now);
    std::uint16_t IncomingCount() const;
    bool ShutdownSettled() const;

    // Handshake, in the order the datagrams travel. The handlers that
    // return bool answer whether the remote stays.
    std::vector<std::uint8_t> HelloDatagram(const Remote& remote) const;
    static std::vector<std::uint8_t> PingDatagram(std::int64_t now, bool onlyIfAccepting);
    void SendHandshakeAttempt(Remote& remote, std::int64_t now);
    void OnHello(const std::uint8_t* data, std::size_t length, const PeerAddress& from, std::int64_t now);
    void OnCookie(const std::uint8_t* data, std::size_t length, Remote& remote, std::int64_t now);
    void OnConnectRequest(const std::uint8_t* data, std::size_t length, const PeerAddress& from, std::int64_t now);
    bool OnChallenge(const std::uint8_t* data, std::size_t length, Remote& remote, std::int64_t now);
    bool OnResponse(const std::uint8_t* data, std::size_t length, Remote& remote, std::int64_t now);
    void OnAccepted(const std::uint8_t* data, std::size_t length, Remote& remote, std::int64_t now);
    bool OnRefused(const std::uint8_t* data, std::size_t length, Remote& remote);
    bool OnAbort(const std::uint8_t* data, std::size_t length, Remote& remote);
    void OnPing(const std::uint8_t* data, std::size_t length, const PeerAddress& from, std::int64_t now);
    void OnPong(const std::uint8_t* data, std::size_t length, const PeerAddress& from);
    void Refuse(const PeerAddress& to, std::uint64_t attemptNonce, std::uint8_t reason, std::int64_t now);
    void CookieFor(const PeerAddress& from, std::uint64_t attemptNonce, std::int64_t bucket, std::uint8_t (&out)[16]) const;
    Digest PasswordProof(const std::string& password, const Remote& remote, const Guid& client, const Guid& server,
                         const KeyBytes& clientKey) const;
    bool DeriveSessionKey(Remote& remote, const KeyBytes& otherPublicKey);
    Digest Tag(const Remote& remote, bool sending, const std::uint8_t* data, std::size_t length) const;
    void EnterConnected(Remote& remote, std::int64_t now);

    const PeerOptions m_Options;
    std::function<std::int64_t()> m_Clock;
    mutable std::mutex m_Mutex;
    UdpSocket m_Socket;
    bool m_Active = false;
    std::thread m_Thread;
    std::atomic<bool> m_StopThread{false};
    int m_SleepMs = 1;
    std::uint16_t m_MaxPeers = 0;
    std::uint16_t m_MaxIncoming = 0;
    std::string m_Password;
    bool m_SecurityWanted = false;
    Guid m_Guid;
    KeyBytes m_CookieSecret{};
    std::unordered_set<std::uint32_t> m_Banned;
    FaultInjector m_Faults;
    // Where every datagram the injector lets through leaves.
    const FaultInjector::SendFunction m_SendToSocket = [this](const std::vector<std::uint8_t>& datagram,
                                                              const PeerAddress& to) {
        m_Socket.SendTo(datagram.data(), datagram.size(), to);
    };
    DatagramCounters m_Counters;
    PeerAddress m_ExternalAddress;
    // The interface list costs the kernel a netlink exchange, and the own
    // address is asked for on every local RPC and every send tick: it is
    // read again at most once a second, and at each start.
    static constexpr std::int64_t kInterfaceRefreshMs = 1000;
    mutable std::uint32_t m_InterfaceAddress = 0;
    mutable std::optional<std::int64_t> m_InterfaceReadAt;
    std::unordered_map<PeerAddress, Remote, PeerAddressHash> m_Remotes;
    std::unordered_map<PeerAddress, std::int64_t, PeerAddressHash> m_Pinged;  // address -> when a pong stops counting
    std::deque<std::unique_ptr<Packet>> m_Incoming;
    std::vector<DeliveredMessage> m_Delivered;  // one datagram's messages, kept to reuse its storage
    // Packets handed back, reused with their storage: a packet and its bytes
    // per message received would otherwise be two allocations and two frees.
    // A pass may deliver a whole window of messages before the caller drains
    // them, so as many are kept, each of at most a datagram's bytes.
    static constexpr std::size_t kMaxSparePackets = Connection::kWindow;
    std::vector<std::unique_ptr<Packet>> m_SparePackets;
    std::map<std::string, RpcHandler> m_Rpcs;
    std::vector<Plugin*> m_Plugins;
    std::function<void(const std::string&)> m_Log;
};

}  // namespace netkit
