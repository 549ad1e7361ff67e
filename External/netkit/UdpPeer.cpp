/*
 * Runs connections to many remote endpoints over one UDP socket. Process does the work of a pass:
 * it reads datagrams, routes each by its kind and the remote's stage, runs the timers and flushes
 * the links, driven by the thread from Startup or by Pump. What the application should see is
 * queued in m_Incoming; Receive offers it to the plugins first and then to the caller, who hands
 * it back through DeallocatePacket. Send only queues on a link, so the data leaves in a later
 * pass. Helpers that take no lock, such as Process and BeginClose, need m_Mutex held by their
 * caller.
 */
#include "External/netkit/UdpPeer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "External/netkit/Clock.h"
#include "External/netkit/DatagramKind.h"
#include "External/netkit/PacketIds.h"
#include "External/netkit/PeerAddress.h"
#include "External/netkit/Plugin.h"
#include "External/netkit/WireBytes.h"

namespace netkit {

namespace {

constexpr std::int64_t kKeepAliveMs = 1000;
// Bounds how long a pass can read while holding the mutex. Under a flood the timers and the flush
// still get their turn, and what is left in the socket waits for the next pass.
constexpr int kMaxDatagramsPerPass = 8192;
// First bytes of messages queued with the system flag. The flag, not the value, tells them from
// user messages, which may begin with the same byte.
constexpr std::uint8_t kSystemClose = 1;
constexpr std::uint8_t kSystemPing = 2;
constexpr std::uint8_t kSystemPong = 3;

// Port 0 names no remote endpoint, so it resolves to nothing.
std::optional<PeerAddress> ResolveRemote(const std::string& host, std::uint16_t port)
{
    if (port == 0)
        return std::nullopt;
    return LookupHost(host, port);
}

}  // namespace

std::unique_ptr<Peer> Peer::Create(PeerOptions options)
{
    return std::make_unique<UdpPeer>(std::move(options));
}

UdpPeer::UdpPeer(PeerOptions options) : m_Options(std::move(options)), m_Guid(Guid::Random())
{
    // The namespace is spelled out because a plain GetTime would name the member function, which
    // itself calls m_Clock.
    m_Clock = m_Options.clock ? m_Options.clock : [] { return netkit::GetTime(); };
}

UdpPeer::~UdpPeer()
{
    // Zero wait: the close notices get one pass and no time for acknowledgement. The call also
    // joins the thread, since destroying a joinable std::thread ends the program.
    Shutdown(0, 0, Priority::Low);
}

void UdpPeer::Log(const std::string& line) const
{
    // HandleData and RunTimers log with m_Mutex held, so the callback must not call back into the
    // peer: the mutex is not recursive.
    if (m_Log)
        m_Log(line);
}

bool UdpPeer::Startup(std::uint16_t maxPeers, int threadSleepMs, std::uint16_t localPort, int threadPriority)
{
    (void)threadPriority;
    std::lock_guard lock(m_Mutex);
    // The socket is opened last, so a call refused because the peer already runs leaves the open
    // socket alone.
    if (m_Active || maxPeers == 0 || !m_Socket.Open(localPort))
        return false;
    m_MaxPeers = maxPeers;
    m_SleepMs = std::max(1, threadSleepMs);
    RandomBytes(m_CookieSecret.data(), m_CookieSecret.size());
    m_ExternalAddress = PeerAddress::Unassigned();
    m_InterfaceReadAt.reset();
    m_Active = true;
    // Cleared before the thread starts; left set by an earlier Shutdown, it would end the new loop
    // at once.
    m_StopThread = false;
    if (!m_Options.manualPump)
        m_Thread = std::thread([this] { RunThread(); });
    return true;
}

void UdpPeer::RunThread()
{
    while (!m_StopThread) {
        {
            std::lock_guard lock(m_Mutex);
            Process(Now());
        }
        // Waits outside the lock so that callers can get in meanwhile.
        m_Socket.WaitReadable(m_SleepMs);
    }
}

bool UdpPeer::Connect(const std::string& host, std::uint16_t port, const char* password, int passwordLength,
                      int attempts, int intervalMs)
{
    // Resolved before the lock is taken, so a slow lookup does not hold up the kit thread or other
    // callers.
    const auto address = ResolveRemote(host, port);
    if (!address)
        return false;
    std::lock_guard lock(m_Mutex);
    if (!m_Active)
        return false;
    const std::int64_t now = Now();
    // An existing connection is reported as success through a packet. A remote still in its
    // handshake or closing makes the call fail, and its running attempt is left unchanged.
    if (const auto found = m_Remotes.find(*address); found != m_Remotes.end()) {
        if (found->second.stage != Stage::Connected)
            return false;
        PushPacket(ID_ALREADY_CONNECTED, *address, found->second.guid);
        return true;
    }
    if (m_Remotes.size() >= m_MaxPeers)
        return false;
    Remote remote;
    remote.address = *address;
    remote.outgoing = true;
    remote.stage = Stage::SentHello;
    // Zero is the field's unset value, so it is drawn again until it differs.
    while (remote.attemptNonce == 0)
        RandomBytes(&remote.attemptNonce, sizeof remote.attemptNonce);
    if (password != nullptr && passwordLength > 0)
        remote.password.assign(password, std::size_t(passwordLength));
    // Copied for this attempt: a later InitializeSecurity or DisableSecurity changes only the
    // attempts that follow.
    remote.wantSecurity = m_SecurityWanted;
    remote.attemptsLeft = std::max(1, attempts);
    remote.intervalMs = std::max(1, intervalMs);
    remote.lastHandshake = HelloDatagram(remote);
    SendHandshakeAttempt(remote, now);
    // Storing the remote after sending loses no answer, because the lock keeps the next pass out
    // until both are done.
    m_Remotes.emplace(*address, std::move(remote));
    return true;
}

// Closes in stages: connected remotes get a close notice, up to blockMs is spent waiting for
// acknowledgements, then the thread is stopped and the state cleared. Remotes in any other stage,
// including those already disconnecting, are dropped at once. Does nothing when the peer is not
// active.
void UdpPeer::Shutdown(int blockMs, std::uint8_t channel, Priority priority)
{
    (void)priority;
    {
        std::lock_guard lock(m_Mutex);
        if (!m_Active)
            return;
        const std::int64_t now = Now();
        for (auto it = m_Remotes.begin(); it != m_Remotes.end();) {
            if (it->second.stage == Stage::Connected) {
                BeginClose(it->second, channel, now);
                ++it;
            } else {
                it = m_Remotes.erase(it);
            }
        }
        // Gives the notices just queued a flush even when blockMs is 0.
        Process(now);
    }
    // Measured on the real clock, not Now(): a clock supplied through the options may stand still,
    // and the wait would then never end.
    const std::int64_t deadline = netkit::GetTime() + std::max(0, blockMs);
    while (netkit::GetTime() < deadline) {
        {
            std::lock_guard lock(m_Mutex);
            if (ShutdownSettled())
                break;
            // Without a kit thread this loop has to run the passes itself, or no acknowledgement
            // would be read.
            if (m_Options.manualPump)
                Process(Now());
        }
        netkit::Sleep(1);
    }
    // Joined without the lock: the thread takes m_Mutex in each pass, so joining while holding it
    // could deadlock.
    m_StopThread = true;
    if (m_Thread.joinable())
        m_Thread.join();
    std::lock_guard lock(m_Mutex);
    // At this time every datagram still held back is due, so it leaves before the socket closes.
    m_Faults.Release(INT64_MAX, m_SendToSocket);
    // Only connection state goes. The password, bans, plugins and RPC handlers stay for another
    // Startup.
    m_Remotes.clear();
    m_Incoming.clear();
    m_Pinged.clear();
    m_Socket.Close();
    m_Active = false;
}

// RunTimers erases a disconnecting remote once it is acknowledged or its deadline passes, so none
// left means there is nothing more to wait for.
bool UdpPeer::ShutdownSettled() const
{
    return std::none_of(m_Remotes.begin(), m_Remotes.end(),
                        [](const auto& entry) { return entry.second.stage == Stage::Disconnecting; });
}

bool UdpPeer::IsActive() const
{
    std::lock_guard lock(m_Mutex);
    return m_Active;
}

bool UdpPeer::IsConnected(const PeerAddress& address, bool includeInProgress, bool includeDisconnecting) const
{
    std::lock_guard lock(m_Mutex);
    const auto found = m_Remotes.find(address);
    if (found == m_Remotes.end())
        return false;
    const Remote& remote = found->second;
    // A remote in ClosedByOtherSide matches none of these, whatever the flags.
    return remote.stage == Stage::Connected || (includeInProgress && remote.InHandshake()) ||
           (includeDisconnecting && remote.stage == Stage::Disconnecting);
}

std::uint16_t UdpPeer::NumberOfConnections() const
{
    std::lock_guard lock(m_Mutex);
    return std::uint16_t(std::count_if(m_Remotes.begin(), m_Remotes.end(),
                                       [](const auto& entry) { return entry.second.stage == Stage::Connected; }));
}

std::uint16_t UdpPeer::GetMaximumNumberOfPeers() const
{
    std::lock_guard lock(m_Mutex);
    return m_MaxPeers;
}

// Counts pending challenges and closes awaiting acknowledgement as well, so they take up places
// too. Takes no lock: the caller must hold m_Mutex.
std::uint16_t UdpPeer::IncomingCount() const
{
    return std::uint16_t(std::count_if(m_Remotes.begin(), m_Remotes.end(), [](const auto& entry) {
        return !entry.second.outgoing && entry.second.stage != Stage::ClosedByOtherSide;
    }));
}

Packet* UdpPeer::Receive()
{
    // Plugins run from a copy of the list, without the lock, so they may call the peer or detach
    // themselves. One detached meanwhile can still be called from this copy and must outlive the
    // call.
    std::vector<Plugin*> plugins;
    {
        std::lock_guard lock(m_Mutex);
        plugins = m_Plugins;
    }
    // With a manual pump, Pump does the updates; doing them here too would run them twice.
    if (!m_Options.manualPump)
        for (Plugin* plugin : plugins)
            plugin->Update();
    for (;;) {
        std::unique_ptr<Packet> packet;
        {
            std::lock_guard lock(m_Mutex);
            if (m_Incoming.empty())
                return nullptr;
            packet = std::move(m_Incoming.front());
            m_Incoming.pop_front();
        }
        // The first plugin to return true ends the search, so later ones never see that packet. It
        // is then freed and the next one is tried.
        const bool consumed = std::any_of(plugins.begin(), plugins.end(), [&](Plugin* plugin) { return plugin->OnReceive(*packet); });
        if (!consumed)
            return packet.release();
    }
}

void UdpPeer::DeallocatePacket(Packet* packet)
{
    // Ownership is taken first, so every path that does not store the packet frees it. Null is
    // accepted.
    std::unique_ptr<Packet> returned(packet);
    // A packet that held a large message would keep its storage for good.
    if (returned == nullptr || returned->bytes.capacity() > kMaxDatagramBytes)
        return;
    std::lock_guard lock(m_Mutex);
    if (m_SparePackets.size() < kMaxSparePackets)
        m_SparePackets.push_back(std::move(returned));
}

void UdpPeer::Pump()
{
    if (!m_Options.manualPump)
        return;
    std::vector<Plugin*> plugins;
    {
        std::lock_guard lock(m_Mutex);
        if (m_Active)
            Process(Now());
        plugins = m_Plugins;
    }
    for (Plugin* plugin : plugins)
        plugin->Update();
}

bool UdpPeer::Send(const std::uint8_t* data, std::size_t length, Priority priority, Reliability reliability,
                   std::uint8_t channel, const PeerAddress& address, bool broadcast)
{
    (void)priority;  // one queue per connection; the order of sending is the order of calls
    // Unreliable is refused to callers although the peer's own pings and pongs use it. The range
    // check catches numbers cast to the enum.
    if (data == nullptr || length == 0 || data[0] == ID_RESERVED || reliability == Reliability::Unreliable ||
        std::uint8_t(reliability) > std::uint8_t(Reliability::ReliableOrdered))
        return false;
    std::lock_guard lock(m_Mutex);
    if (!m_Active)
        return false;
    // In a broadcast the address names the one remote to leave out. With no one else connected the
    // result is still true.
    if (broadcast) {
        bool queued = true;
        // Queue stands before the && so that a failure on one remote does not keep the message
        // from the rest.
        for (auto& [to, remote] : m_Remotes)
            if (remote.stage == Stage::Connected && !(to == address))
                queued = remote.link->Queue(data, length, reliability, channel, false) && queued;
        return queued;
    }
    const auto found = m_Remotes.find(address);
    if (found == m_Remotes.end() || found->second.stage != Stage::Connected)
        return false;
    return found->second.link->Queue(data, length, reliability, channel, false);
}

void UdpPeer::RegisterRPC(const std::string& name, RpcHandler handler)
{
    std::lock_guard lock(m_Mutex);
    m_Rpcs[name] = std::move(handler);
}

bool UdpPeer::RPC(const std::string& name, const BitStream* payload, Priority priority, Reliability reliability,
                  std::uint8_t channel, const PeerAddress& address, bool broadcast, std::optional<std::int64_t> timestamp)
{
    const std::vector<std::uint8_t> message = EncodeRpc(name, payload, timestamp);
    return Send(message.data(), message.size(), priority, reliability, channel, address, broadcast);
}

bool UdpPeer::RelayedRPC(const std::string& name, const BitStream* payload, Priority priority, Reliability reliability,
                         std::uint8_t channel, const PeerAddress& proxy, std::optional<std::int64_t> timestamp,
                         std::uint8_t relayId, const PeerAddress& destination)
{
    if (relayId != ID_RELAY_TO_SERVER && relayId != ID_RELAY_TO_CLIENT)
        return false;
    // The relay prefix precedes the complete RPC message: the id, and for ID_RELAY_TO_CLIENT also
    // the destination. With ID_RELAY_TO_SERVER the destination is ignored.
    BitStream relayed;
    relayed.Write(relayId);
    if (relayId == ID_RELAY_TO_CLIENT)
        WriteAddress(relayed, destination);
    const std::vector<std::uint8_t> message = EncodeRpc(name, payload, timestamp);
    relayed.WriteBytes(message.data(), message.size());
    return Send(relayed, priority, reliability, channel, proxy, false);
}

// Returns nullopt when the handler ran and an error text otherwise.
std::optional<std::string> UdpPeer::HandleRPCPacket(const std::uint8_t* data, std::uint32_t length, const PeerAddress& sender)
{
    const auto rpc = data ? ParseRpc(data, length) : std::nullopt;
    if (!rpc)
        return std::string("Malformed RPC packet");
    // The handler is copied under the lock and called after it is released, so it may use the
    // peer, for example to answer with RPC. The sender's guid stays empty when no remote has that
    // address.
    RpcHandler handler;
    RpcCall call{rpc->payload, rpc->bitLength, sender, Guid{}, rpc->timestamp.value_or(0)};
    {
        std::lock_guard lock(m_Mutex);
        const auto found = m_Rpcs.find(rpc->name);
        if (found == m_Rpcs.end())
            return "RPC function " + rpc->name + " is not registered";
        handler = found->second;
        if (const auto remote = m_Remotes.find(sender); remote != m_Remotes.end())
            call.senderGuid = remote->second.guid;
    }
    handler(call);
    return std::nullopt;
}

bool UdpPeer::Ping(const std::string& host, std::uint16_t port, bool onlyIfAccepting)
{
    const auto address = ResolveRemote(host, port);
    if (!address)
        return false;
    std::lock_guard lock(m_Mutex);
    if (!m_Active)
        return false;
    const std::int64_t now = Now();
    // Process drops the entry at this time; pinging the same address again moves it later.
    m_Pinged[*address] = now + kConnectionTimeoutMs;
    SendDatagram(PingDatagram(now, onlyIfAccepting), *address, now);
    return true;
}

void UdpPeer::SetMaximumIncomingConnections(std::uint16_t count)
{
    std::lock_guard lock(m_Mutex);
    m_MaxIncoming = count;
}

std::uint16_t UdpPeer::GetMaximumIncomingConnections() const
{
    std::lock_guard lock(m_Mutex);
    return m_MaxIncoming;
}

void UdpPeer::SetIncomingPassword(const char* password, int length)
{
    std::lock_guard lock(m_Mutex);
    // A null password or a length of zero or less removes the password.
    if (password == nullptr || length <= 0)
        m_Password.clear();
    else
        m_Password.assign(password, std::size_t(length));
}

// On entry length holds the buffer's size, on return the whole password's. With room for 4 and a
// password of 6 characters, 4 are copied and length becomes 6. No terminator is written, and a
// null buffer just asks for the size.
void UdpPeer::GetIncomingPassword(char* buffer, int* length) const
{
    std::lock_guard lock(m_Mutex);
    if (length == nullptr)
        return;
    if (buffer != nullptr && *length > 0)
        std::copy_n(m_Password.data(), std::min<std::size_t>(std::size_t(*length), m_Password.size()), buffer);
    *length = int(m_Password.size());
}

void UdpPeer::CloseConnection(const PeerAddress& address, bool sendNotification, std::uint8_t channel, Priority priority)
{
    (void)priority;
    std::lock_guard lock(m_Mutex);
    const auto found = m_Remotes.find(address);
    if (found == m_Remotes.end())
        return;
    // Without a notice the remote is forgotten at once and the other side is told nothing. Closing
    // a remote that is already disconnecting also ends its wait for acknowledgement.
    if (sendNotification && found->second.stage == Stage::Connected)
        BeginClose(found->second, channel, Now());
    else
        m_Remotes.erase(found);
}

// Needs a remote that has a link. The notice is ordered, so it follows the messages queued before
// it on the same channel, and the deadline ends the wait if no acknowledgement comes.
void UdpPeer::BeginClose(Remote& remote, std::uint8_t channel, std::int64_t now)
{
    const std::uint8_t notice = kSystemClose;
    remote.link->Queue(&notice, 1, Reliability::ReliableOrdered, channel < kOrderingChannels ? channel : 0, true);
    remote.stage = Stage::Disconnecting;
    remote.deadline = now + kConnectionTimeoutMs;
}

void UdpPeer::InitializeSecurity()
{
    std::lock_guard lock(m_Mutex);
    m_SecurityWanted = true;
}

void UdpPeer::DisableSecurity()
{
    std::lock_guard lock(m_Mutex);
    m_SecurityWanted = false;
}

void UdpPeer::AddToBanList(const std::string& ipText)
{
    const auto address = PeerAddress::Parse(ipText);
    std::lock_guard lock(m_Mutex);
    // Text that does not parse is ignored. Only the IP is stored, so a ban covers all its ports; a
    // connection already open is not closed here.
    if (address)
        m_Banned.insert(address->ip);
}

void UdpPeer::ClearBanList()
{
    std::lock_guard lock(m_Mutex);
    m_Banned.clear();
}

PeerAddress UdpPeer::GetInternalAddress(const PeerAddress& address) const
{
    (void)address;
    std::lock_guard lock(m_Mutex);
    if (!m_Active)
        return PeerAddress::Unassigned();
    const std::int64_t now = Now();
    // After a read at 5000 the cached address serves at 5400, while 6000 causes a new read. So
    // does 4000: a clock that went back would otherwise keep the old address for too long.
    if (!m_InterfaceReadAt || now - *m_InterfaceReadAt >= kInterfaceRefreshMs || now < *m_InterfaceReadAt) {
        m_InterfaceAddress = LocalInterfaceAddress();
        m_InterfaceReadAt = now;
    }
    return PeerAddress{m_InterfaceAddress, m_Socket.LocalPort()};
}

PeerAddress UdpPeer::GetExternalAddress(const PeerAddress& address) const
{
    {
        std::lock_guard lock(m_Mutex);
        if (!m_ExternalAddress.IsUnassigned())
            return m_ExternalAddress;
    }
    return GetInternalAddress(address);
}

Guid UdpPeer::GetGuidOfAddress(const PeerAddress& address) const
{
    std::lock_guard lock(m_Mutex);
    // The unassigned address asks for this peer's own guid; an unknown one gets an empty guid.
    if (address.IsUnassigned())
        return m_Guid;
    const auto found = m_Remotes.find(address);
    return found == m_Remotes.end() ? Guid{} : found->second.guid;
}

int UdpPeer::GetLastPing(const PeerAddress& address) const
{
    std::lock_guard lock(m_Mutex);
    const auto found = m_Remotes.find(address);
    // -1 stands for an unknown address or a remote that has no link yet.
    if (found == m_Remotes.end() || !found->second.link)
        return -1;
    return found->second.link->LastRoundTrip();
}

void UdpPeer::AttachPlugin(Plugin* plugin)
{
    if (plugin == nullptr)
        return;
    {
        std::lock_guard lock(m_Mutex);
        if (std::find(m_Plugins.begin(), m_Plugins.end(), plugin) != m_Plugins.end())
            return;
        m_Plugins.push_back(plugin);
    }
    // Called without the lock so that the plugin can use the peer from inside. Attaching the same
    // plugin twice gives no second call.
    plugin->OnAttach(*this);
}

void UdpPeer::DetachPlugin(Plugin* plugin)
{
    {
        // A null or unattached plugin is not found in the list, so OnDetach is not called for it.
        std::lock_guard lock(m_Mutex);
        const auto found = std::find(m_Plugins.begin(), m_Plugins.end(), plugin);
        if (found == m_Plugins.end())
            return;
        m_Plugins.erase(found);
    }
    plugin->OnDetach();
}

std::int64_t UdpPeer::GetTime() const
{
    // Needs no lock, as m_Clock is set only in the constructor.
    return Now();
}

void UdpPeer::SetFaultInjection(const FaultSettings& settings)
{
    std::lock_guard lock(m_Mutex);
    m_Faults.Configure(settings);
}

FaultCounters UdpPeer::GetFaultCounters() const
{
    std::lock_guard lock(m_Mutex);
    return m_Faults.Counters();
}

DatagramCounters UdpPeer::GetDatagramCounters() const
{
    std::lock_guard lock(m_Mutex);
    return m_Counters;
}

void UdpPeer::SetLogCallback(std::function<void(const std::string&)> log)
{
    std::lock_guard lock(m_Mutex);
    m_Log = std::move(log);
}

// The order matters: reading first lets fresh data and acknowledgements count before the timers
// judge a connection, and flushing last sends the replies and pings queued in this same pass. The
// caller holds m_Mutex.
void UdpPeer::Process(std::int64_t now)
{
    // The extra byte exposes oversized datagrams: one that is too long fills it and is counted as
    // malformed, instead of passing as a shortened valid one.
    std::uint8_t buffer[kMaxDatagramBytes + 1];
    PeerAddress from;
    for (int i = 0; i < kMaxDatagramsPerPass; ++i) {
        const auto length = m_Socket.ReceiveFrom(buffer, sizeof buffer, from);
        if (!length)
            break;
        ++m_Counters.received;
        if (*length == 0 || *length > kMaxDatagramBytes)
            ++m_Counters.malformed;
        else
            HandleDatagram(buffer, *length, from, now);
    }
    RunTimers(now);
    FlushConnections(now);
    m_Faults.Release(now, m_SendToSocket);
    std::erase_if(m_Pinged, [now](const auto& entry) { return entry.second <= now; });
}

void UdpPeer::HandleDatagram(const std::uint8_t* data, std::size_t length, const PeerAddress& from, std::int64_t now)
{
    const auto kind = DatagramKind(data[0]);
    // These kinds may come from addresses without a remote, so they are handled before the lookup.
    // All others need one.
    switch (kind) {
    case DatagramKind::Hello: OnHello(data, length, from, now); return;
    case DatagramKind::ConnectRequest: OnConnectRequest(data, length, from, now); return;
    case DatagramKind::Ping: OnPing(data, length, from, now); return;
    case DatagramKind::Pong: OnPong(data, length, from); return;
    default: break;
    }
    const auto found = m_Remotes.find(from);
    if (found == m_Remotes.end()) {
        ++m_Counters.unknownSource;
        return;
    }
    Remote& remote = found->second;
    bool keep = true;
    // Each kind is taken only in the stage that expects it. Response is still accepted once
    // Connected, because a client that missed Accepted sends it again. Data is still read while
    // Disconnecting, because the acknowledgement of the close notice comes that way.
    if (kind == DatagramKind::Cookie && remote.outgoing && remote.stage == Stage::SentHello)
        OnCookie(data, length, remote, now);
    else if (kind == DatagramKind::Challenge && remote.outgoing && remote.stage == Stage::SentRequest)
        keep = OnChallenge(data, length, remote, now);
    else if (kind == DatagramKind::Response && !remote.outgoing &&
             (remote.stage == Stage::Challenged || remote.stage == Stage::Connected))
        keep = OnResponse(data, length, remote, now);
    else if (kind == DatagramKind::Accepted && remote.outgoing && remote.stage == Stage::SentResponse)
        OnAccepted(data, length, remote, now);
    else if (kind == DatagramKind::Refused && remote.outgoing && remote.InHandshake())
        keep = OnRefused(data, length, remote);
    else if (kind == DatagramKind::Abort && !remote.outgoing && remote.stage == Stage::Challenged)
        keep = OnAbort(data, length, remote);
    else if (kind == DatagramKind::Data && (remote.stage == Stage::Connected || remote.stage == Stage::Disconnecting))
        HandleData(remote, data, length, now);
    else
        ++m_Counters.malformed;
    // Handlers report through keep rather than erase, since they work on a reference into this
    // very entry.
    if (!keep)
        m_Remotes.erase(found);
}

void UdpPeer::HandleData(Remote& remote, const std::uint8_t* data, std::size_t length, std::int64_t now)
{
    std::size_t bodyLength = length - 1;
    if (remote.secured) {
        // The length is checked first, or the subtraction would wrap. The tag covers the kind byte
        // and the body: with 32 tag bytes, a datagram of 100 has 1 kind byte, 67 body bytes and 32
        // of tag.
        const bool authentic = length >= 1 + kTagBytes &&
                               DigestsEqual(Tag(remote, false, data, length - kTagBytes).data(), data + length - kTagBytes, kTagBytes);
        if (!authentic) {
            ++m_Counters.tampered;
            // Reported once per remote, so a stream of bad datagrams cannot fill the queue or the
            // log; the counter still counts each. The connection itself stays up.
            if (!remote.tamperReported) {
                remote.tamperReported = true;
                Log("Dropped a datagram from " + remote.address.ToString() + " that failed authentication");
                PushPacket(ID_MODIFIED_PACKET, remote.address, remote.guid);
            }
            return;
        }
        bodyLength -= kTagBytes;
    }
    std::vector<DeliveredMessage>& delivered = m_Delivered;
    delivered.clear();
    if (!remote.link->Receive(data + 1, bodyLength, now, delivered)) {
        ++m_Counters.malformed;
        return;
    }
    // A close message changes only the stage, so the reference stays valid for the rest of the
    // batch.
    for (const DeliveredMessage& message : delivered) {
        if (message.IsSystem())
            HandleSystemMessage(remote, message.Bytes(), now);
        else
            DeliverUserMessage(remote, message.Bytes());
    }
}

void UdpPeer::HandleSystemMessage(Remote& remote, std::span<const std::uint8_t> message, std::int64_t now)
{
    WireReader reader(message.data(), message.size());
    switch (reader.U8()) {
    case kSystemClose:
        // The stage check makes a repeated close notify the application just once. The remote
        // stays until FlushConnections, so the acknowledgement can still leave.
        if (remote.stage == Stage::Connected || remote.stage == Stage::Disconnecting) {
            PushPacket(ID_DISCONNECTION_NOTIFICATION, remote.address, remote.guid);
            remote.stage = Stage::ClosedByOtherSide;
        }
        return;
    case kSystemPing: {
        const std::int64_t sent = reader.I64();
        if (!reader.Ok())
            return;
        // Echoes the sender's time so that it can measure without keeping state, and adds ours for
        // its clock offset. It goes unreliably because a later ping replaces a lost pong.
        std::vector<std::uint8_t> pong;
        PutU8(pong, kSystemPong);
        PutU64(pong, std::uint64_t(sent));
        PutU64(pong, std::uint64_t(now));
        remote.link->Queue(pong.data(), pong.size(), Reliability::Unreliable, 0, true);
        return;
    }
    case kSystemPong: {
        const std::int64_t sent = reader.I64();
        const std::int64_t theirs = reader.I64();
        // A time ahead of our clock would give a negative round trip. Sent at 1000 and answered at
        // 1080, the ping measures 80 ms.
        if (!reader.Ok() || sent > now)
            return;
        remote.link->NoteRoundTrip(now - sent);
        remote.clockOffset = ClockOffset(now, theirs, now - sent);
        return;
    }
    default:
        ++m_Counters.malformed;
    }
}

void UdpPeer::DeliverUserMessage(Remote& remote, std::span<const std::uint8_t> message)
{
    if (message[0] == ID_RESERVED) {
        ++m_Counters.malformed;
        return;
    }
    std::unique_ptr<Packet> packet = NewPacket(remote.address, remote.guid);
    packet->bytes.assign(message.begin(), message.end());
    // Nine bytes are the id and an 8-byte time. The time is moved from the sender's clock to ours
    // and written back, most significant byte first: 1000 with an offset of 500 becomes 1500,
    // whose last two bytes are 05 DC.
    if (message[0] == ID_TIMESTAMP && message.size() >= 9) {
        WireReader reader(message.data() + 1, 8);
        const std::uint64_t local = std::uint64_t(reader.I64() + remote.clockOffset);
        for (int i = 0; i < 8; ++i)
            packet->bytes[std::size_t(1 + i)] = std::uint8_t(local >> (56 - 8 * i));
    }
    m_Incoming.push_back(std::move(packet));
}

void UdpPeer::RunTimers(std::int64_t now)
{
    // Erasing inside the loop would invalidate its iterator, so addresses are copied here and
    // removed afterwards. Failed and lost remotes are reported to the application, gone ones leave
    // silently.
    std::vector<PeerAddress> failed, lost, gone;
    for (auto& [address, remote] : m_Remotes) {
        switch (remote.stage) {
        case Stage::SentHello:
        case Stage::SentRequest:
        case Stage::SentResponse:
            // The attempts left are looked at only when the next one is due, so the last attempt
            // also gets its wait for an answer.
            if (now < remote.nextAttempt)
                break;
            if (remote.attemptsLeft <= 0)
                failed.push_back(address);
            else
                SendHandshakeAttempt(remote, now);
            break;
        case Stage::Challenged:
            if (now >= remote.deadline)
                gone.push_back(address);
            break;
        case Stage::Connected:
            // The backlog limit bounds the memory spent on a side that keeps sending but
            // acknowledges nothing. Otherwise a ping goes out every kKeepAliveMs; it keeps the
            // other side from timing out and refreshes the round trip and clock offset.
            if (now - remote.link->LastReceiveTime() >= kConnectionTimeoutMs) {
                lost.push_back(address);
            } else if (remote.link->UnackedBytes() > kMaxUnackedBytes) {
                Log("Closing the connection to " + address.ToString() + ": it acknowledges nothing");
                lost.push_back(address);
            } else if (now - remote.lastKeepAlive >= kKeepAliveMs) {
                std::vector<std::uint8_t> ping;
                PutU8(ping, kSystemPing);
                PutU64(ping, std::uint64_t(now));
                remote.link->Queue(ping.data(), ping.size(), Reliability::Unreliable, 0, true);
                remote.lastKeepAlive = now;
            }
            break;
        case Stage::Disconnecting:
            // Waits for all reliable messages still outstanding, not just the notice, but no
            // longer than the deadline.
            if (!remote.link->HasUnackedMessages() || now >= remote.deadline)
                gone.push_back(address);
            break;
        // Left to FlushConnections, which erases it after its last flush.
        case Stage::ClosedByOtherSide:
            break;
        }
    }
    for (const PeerAddress& address : failed) {
        PushPacket(ID_CONNECTION_ATTEMPT_FAILED, address, Guid{});
        m_Remotes.erase(address);
    }
    for (const PeerAddress& address : lost) {
        // The guid has to be read before the erase. The lookup adds no entry, as the address was
        // just taken from the map.
        PushPacket(ID_CONNECTION_LOST, address, m_Remotes[address].guid);
        m_Remotes.erase(address);
    }
    for (const PeerAddress& address : gone)
        m_Remotes.erase(address);
}

void UdpPeer::FlushConnections(std::int64_t now)
{
    std::vector<std::vector<std::uint8_t>> datagrams;
    for (auto& [address, remote] : m_Remotes) {
        if (!remote.link)
            continue;
        datagrams.clear();
        // Flush is told the tag size so that it can leave room; the tag is appended below, after
        // the bytes it covers are final.
        remote.link->Flush(now, remote.secured ? kTagBytes : 0, datagrams);
        for (std::vector<std::uint8_t>& datagram : datagrams) {
            if (remote.secured) {
                const Digest tag = Tag(remote, true, datagram.data(), datagram.size());
                datagram.insert(datagram.end(), tag.begin(), tag.end());
            }
            SendDatagram(std::move(datagram), address, now);
        }
    }
    // Only now, after the flush, may these go; earlier, the acknowledgement of the close notice
    // would be lost with the link.
    std::erase_if(m_Remotes, [](const auto& entry) { return entry.second.stage == Stage::ClosedByOtherSide; });
}

void UdpPeer::SendDatagram(std::vector<std::uint8_t> datagram, const PeerAddress& to, std::int64_t now)
{
    m_Faults.Submit(std::move(datagram), to, now, m_SendToSocket);
}

void UdpPeer::PushPacket(std::uint8_t id, const PeerAddress& from, Guid guid)
{
    PushPacket(std::vector<std::uint8_t>{id}, from, guid);
}

void UdpPeer::PushPacket(std::vector<std::uint8_t> bytes, const PeerAddress& from, Guid guid)
{
    std::unique_ptr<Packet> packet = NewPacket(from, guid);
    packet->bytes = std::move(bytes);
    m_Incoming.push_back(std::move(packet));
}

// A spare packet still holds its old bytes, so each caller must overwrite them, as PushPacket and
// DeliverUserMessage do.
std::unique_ptr<Packet> UdpPeer::NewPacket(const PeerAddress& from, Guid guid)
{
    std::unique_ptr<Packet> packet;
    if (m_SparePackets.empty()) {
        packet = std::make_unique<Packet>();
    } else {
        packet = std::move(m_SparePackets.back());
        m_SparePackets.pop_back();
    }
    packet->systemAddress = from;
    packet->guid = guid;
    return packet;
}

}  // namespace netkit
