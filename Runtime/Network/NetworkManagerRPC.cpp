// Scripts' remote procedure calls: sending them, relaying them on the server
// and running them where they arrive.

#include <set>
#include <string>
#include <vector>

#include "External/netkit/PacketIds.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/RPCArguments.h"

namespace {

// Carries script calls between peers as a payload of view ID, three mode bits and packed
// arguments; a call for one player has a relay bit after the mode, and the target's ID too when
// that bit is set. SendRPC and SendRPCToPlayer build the payload once MaySendRPC agrees. Arriving
// calls enter at ReceiveRPC, where a server may forward and buffer them before they run on the
// view's game object. Declared names and live managers sit in two shared collections, so a manager
// answers a name whichever of the two came first.
constexpr int kModeBits = 3;
// The audience codes; 0, the server alone, needs no test of its own.
constexpr int kAudienceMask = 3;
constexpr int kAudienceOthers = 1;
constexpr int kAudienceAll = 2;
constexpr int kAudiencePlayer = 3;
// Lies above the two audience bits: mode 6 is 4 + 2, a call for everyone that is also kept for
// later players.
constexpr int kBufferedBit = 4;
// A client addresses a call for a player it does not know to the server.
constexpr int kServerPlayerID = 0;

// Every name scripts have declared so far: a manager made after the scripts
// were loaded still answers them.
std::set<std::string>& ScriptRPCNames()
{
    // Built on first use, so a name may be declared before any other code has set the collection
    // up.
    static std::set<std::string> names;
    return names;
}

// Every manager alive: each answers every declared name.
std::vector<NetworkManager*>& LiveManagers()
{
    static std::vector<NetworkManager*> managers;
    return managers;
}

RPCMessageInfo MessageInfo(std::int64_t timestampMs, int sender, const NetworkViewID& viewID)
{
    // The division is done in floating point: 1500 ms gives 1.5 s, not 1.
    return {double(timestampMs) / 1000.0, sender, viewID};
}

}  // namespace

void NetworkManager::AddScriptRPCName(const char* name)
{
    // A name already in the set was registered with the live managers when it was first declared.
    // The name must not be null, since a std::string is made from it.
    if (!ScriptRPCNames().insert(name).second)
        return;
    for (NetworkManager* manager : LiveManagers())
        manager->RegisterScriptRPC(name);
}

// Joining the list brings in names declared later, and the loop brings in those declared earlier.
// Call it once for each manager and only when m_Peer exists; a second call would list the manager
// twice.
void NetworkManager::AnswerScriptRPCs()
{
    LiveManagers().push_back(this);
    for (const std::string& name : ScriptRPCNames())
        RegisterScriptRPC(name);
}

// Has to run before the manager is destroyed: the list holds plain pointers, and AddScriptRPCName
// calls through each of them.
void NetworkManager::StopAnsweringScriptRPCs()
{
    std::erase(LiveManagers(), this);
}

void NetworkManager::RegisterScriptRPC(const std::string& name)
{
    // The handler holds its own copy of the name but only a pointer to the manager, so it must not
    // be called after the manager is gone.
    m_Peer->RegisterRPC(name, [this, name](const netkit::RpcCall& call) { ReceiveRPC(name, call); });
}

// Both senders dereference the view's game object without testing it and rely on the first check
// here for that.
bool NetworkManager::MaySendRPC(const NetworkView& view, const char* name) const
{
    // Only a game object's scripts declare calls; a loose view has none.
    if (view.GetGameObject() == nullptr)
        return false;
    if (m_PeerType == kDisconnected) {
        ErrorLog(__FILE__, __LINE__, "Can't send RPC function since no connection was started.");
        return false;
    }
    if ((m_SendingGroupMask & GroupBit(view.GetGroup())) == 0) {
        InfoLog(__FILE__, __LINE__, "RPC %s is ignored since the group of its network view is disabled.", name);
        return false;
    }
    return true;
}

void NetworkManager::SendRPC(NetworkView& view, const char* name, int mode, MonoArray* arguments)
{
    if (!MaySendRPC(view, name))
        return;
    // Keeps the three bits that are sent, so the tests below see the same mode as the receiver: 14
    // becomes 6.
    mode &= (1 << kModeBits) - 1;
    // A call run here may destroy the view: what sending needs is taken first.
    const NetworkViewID viewID = view.GetViewID();
    const int group = view.GetGroup();
    netkit::BitStream payload;
    if (!WriteViewID(payload, viewID))
        return;
    payload.WriteBits(std::uint32_t(mode), kModeBits);
    // Marks where the arguments begin, behind the view ID and the mode, so that a local run can
    // start reading there.
    const std::uint32_t argumentsStart = payload.GetNumberOfBitsUsed();
    if (!PackRPCArguments(*view.GetGameObject(), name, payload, arguments, view.GetInstanceID()))
        return;
    // The local run comes before the sending, so calls its script makes go out ahead of this one.
    if ((mode & kAudienceMask) == kAudienceAll) {
        payload.SetReadOffset(argumentsStart);
        const netkit::PeerAddress self = m_Peer->GetInternalAddress();
        InvokeRPC(*view.GetGameObject(), name, payload,
                  MessageInfo(m_Peer->GetTime(), GetPlayerFromAddress(self), viewID));
    }
    // The role is asked after the local run; if the script ended the session, neither branch
    // sends.
    if (IsClient()) {
        SendRPCToServer(name, payload, group);
    } else if (IsServer()) {
        // Unassigned stands where ReceiveRPC passes the sender's address, since a call made on the
        // server comes from no client.
        SendRPCToAll(name, payload, group, netkit::PeerAddress::Unassigned(), m_Peer->GetTime());
        InfoLog(__FILE__, __LINE__, "Sent RPC call '%s' to all connected clients\n", name);
        if ((mode & kBufferedBit) != 0)
            AddToRPCBuffer(name, viewID, m_PlayerID, group, payload);
    }
}

void NetworkManager::SendRPCToServer(const char* name, const netkit::BitStream& payload, int group)
{
    const std::int64_t now = m_Peer->GetTime();
    if (m_UseProxy && MaySendGroup(m_ServerAddress, group)) {
        VerboseLog(__FILE__, __LINE__, "Performing proxied RPC '%s' to server %s", name,
                   m_ServerAddress.ToString().c_str());
        // Two addresses are needed: the proxy is the next hop and the server the final
        // destination.
        if (!m_Peer->RelayedRPC(name, &payload, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                                m_ProxyAddress, now, netkit::ID_RELAY_TO_SERVER, m_ServerAddress))
            ErrorLog(__FILE__, __LINE__, "Couldn't send proxied RPC function '%s' to proxy server\n", name);
    } else if (!m_Peer->RPC(name, &payload, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                            m_ServerAddress, false, now)) {
        ErrorLog(__FILE__, __LINE__, "Couldn't send RPC function '%s' to server\n", name);
    }
}

void NetworkManager::SendRPCToPlayer(NetworkView& view, const char* name, int target, MonoArray* arguments)
{
    if (!MaySendRPC(view, name))
        return;
    netkit::BitStream payload;
    if (!WriteViewID(payload, view.GetViewID()))
        return;
    payload.WriteBits(kAudiencePlayer, kModeBits);
    const NetworkPlayerEntry* entry = m_Players.Find(target);
    // A known player gets a 0 bit and the call directly. A client that does not know the target,
    // say player 5, writes a 1 bit and the number 5 and addresses the call to player 0, whose
    // RelayRPCToPlayer passes it on.
    if (entry != nullptr) {
        payload.Write0();
    } else if (IsClient()) {
        payload.Write1();
        payload.Write(std::int32_t(target));
        entry = m_Players.Find(kServerPlayerID);
    } else {
        ErrorLog(__FILE__, __LINE__, "Can't send RPC function because the target is not connected to the server.");
        return;
    }
    if (entry == nullptr)
        return;
    // Copied because the pointer leads into m_Players and would not survive a change to the table
    // before the sending.
    const NetworkPlayerEntry receiver = *entry;
    if (PackRPCArguments(*view.GetGameObject(), name, payload, arguments, view.GetInstanceID()))
        SendRPCToEntry(name, payload, view.GetGroup(), receiver, m_Peer->GetTime());
}

void NetworkManager::ReceiveRPC(const std::string& name, const netkit::RpcCall& call)
{
    netkit::BitStream payload = netkit::BitStream::WithBits(call.payload, call.bitLength);
    NetworkViewID viewID;
    std::uint32_t mode = 0;
    if (!ReadViewID(payload, viewID) || !payload.ReadBits(mode, kModeBits)) {
        LogUnreadableRPC(name, call);
        return;
    }
    // The buffered bit is masked off for comparing only; mode keeps it for the buffer test and for
    // relaying.
    const int audience = int(mode) & kAudienceMask;
    VerboseLog(__FILE__, __LINE__, "Received RPC '%s'- mode %d - sender %s", name.c_str(), audience,
               call.sender.ToString().c_str());
    if (audience == kAudiencePlayer) {
        bool relay = false;
        // Only calls for one player carry this bit. Reading it for another audience would shift
        // the arguments by one bit.
        if (!payload.Read(relay)) {
            LogUnreadableRPC(name, call);
            return;
        }
        if (relay) {
            // Only a player's calls are passed on: a peer that never finished
            // the handshake has no say here.
            if (IsServer() && GetPlayerFromAddress(call.sender) != -1)
                RelayRPCToPlayer(name, payload, viewID, int(mode));
            // A call marked for relaying is never run here, whether or not it was passed on.
            return;
        }
    }
    NetworkView* view = FindNetworkView(viewID);
    if (view == nullptr || view->GetGameObject() == nullptr) {
        ErrorLog(__FILE__, __LINE__, "Could't invoke RPC function '%s' because the networkView '%s' doesn't exist",
                 name.c_str(), viewID.ToString().c_str());
        return;
    }
    const int group = view->GetGroup();
    if (!MayReceiveGroup(call.sender, group)) {
        InfoLog(__FILE__, __LINE__, "RPC %s is ignored since the group of the network view is disabled.", name.c_str());
        return;
    }
    VerboseLog(__FILE__, __LINE__, "Relay RPC - name: %s - mode %d - sender %s", name.c_str(), audience,
               call.sender.ToString().c_str());
    const int senderPlayer = GetPlayerFromAddress(call.sender);
    if (IsServer() && (audience == kAudienceOthers || audience == kAudienceAll)) {
        // Built afresh from the call, because payload has already been read past the view ID and
        // mode, which the next receivers need as well.
        const netkit::BitStream whole = netkit::BitStream::WithBits(call.payload, call.bitLength);
        // The sender's address goes along because the sender of an All call has already run it in
        // SendRPC, and an Others call is not meant for it. The original timestamp is kept.
        SendRPCToAll(name.c_str(), whole, group, call.sender, call.timestamp);
        // Reached only for the Others and All audiences: mode 4 has audience 0 and is not
        // buffered.
        if ((mode & kBufferedBit) != 0)
            AddToRPCBuffer(name, viewID, senderPlayer, group, whole);
    }
    // Runs last, after forwarding and buffering, because the script may destroy the view; nothing
    // touches it afterwards.
    InvokeRPC(*view->GetGameObject(), name.c_str(), payload, MessageInfo(call.timestamp, senderPlayer, viewID));
}

void NetworkManager::LogUnreadableRPC(const std::string& name, const netkit::RpcCall& call) const
{
    ErrorLog(__FILE__, __LINE__, "Couldn't read the view ID and mode of arriving RPC '%s' from %s", name.c_str(),
             call.sender.ToString().c_str());
}

// Expects received to stand just behind the relay bit, where ReceiveRPC leaves it, so that the
// target's ID is the next thing read.
void NetworkManager::RelayRPCToPlayer(const std::string& name, netkit::BitStream& received,
                                      const NetworkViewID& viewID, int mode)
{
    std::int32_t target = 0;
    if (!received.Read(target)) {
        ErrorLog(__FILE__, __LINE__, "Couldn't relay RPC call '%s'", name.c_str());
        return;
    }
    VerboseLog(__FILE__, __LINE__, "Relay RPC to specifc target - player ID %s", std::to_string(target).c_str());
    const NetworkPlayerEntry* entry = m_Players.Find(target);
    if (entry == nullptr) {
        ErrorLog(__FILE__, __LINE__, "Couldn't relay RPC call '%s' because the player %d is not connected",
                 name.c_str(), target);
        return;
    }
    netkit::BitStream payload;
    // The head is rebuilt rather than copied: the relay bit turns to 0 and the target's ID drops
    // out, so the target reads an ordinary call and runs it.
    WriteViewID(payload, viewID);
    payload.WriteBits(std::uint32_t(mode), kModeBits);
    payload.Write0();
    // What is still unread is exactly the arguments. They are copied by bits because the three
    // mode bits and the relay bit before them do not fill a byte.
    payload.WriteBitsFrom(received, received.GetNumberOfUnreadBits());
    bool sent;
    if (entry->relayed) {
        VerboseLog(__FILE__, __LINE__, "Server sending proxied relay specific target RPC '%s' to %s", name.c_str(),
                   entry->address.ToString().c_str());
        sent = m_Peer->RelayedRPC(name, &payload, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                                  m_ProxyAddress, m_Peer->GetTime(), netkit::ID_RELAY_TO_CLIENT, entry->address);
    } else {
        sent = m_Peer->RPC(name, &payload, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                           entry->address, false, m_Peer->GetTime());
    }
    if (!sent)
        ErrorLog(__FILE__, __LINE__, "Couldn't relay RPC call '%s'", name.c_str());
}
