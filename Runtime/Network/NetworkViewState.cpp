// A network view's state synchronisation: who gets which state, the state
// messages it sends, what it does with those that arrive, and its per-player
// scope and initial-state bits.

#include <cstring>

#include "External/netkit/Reliability.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/ObservedState.h"
#include "Runtime/Network/ObservedStateUnchanged.h"
#include "Runtime/Network/SteadyFloats.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// An index outside the list reads as false, so a player whose initial-state bit was never stored
// counts as not having had the full state.
bool BitAt(const std::vector<bool>& bits, int index)
{
    return index >= 0 && std::size_t(index) < bits.size() && bits[std::size_t(index)];
}

// A player without a scope index (-1) has no bit to set.
void SetBitAt(std::vector<bool>& bits, int index, bool value)
{
    if (index < 0)
        return;
    // Grows just far enough: setting index 5 in a list of 2 makes it 6 long, with indexes 2 to 4
    // false.
    if (std::size_t(index) >= bits.size())
        bits.resize(std::size_t(index) + 1, false);
    bits[std::size_t(index)] = value;
}

// Reused by every view's sending, so that a warm send tick allocates
// nothing. Main thread only; nothing a script observer can call sends state.
struct SendScratch
{
    // Filled by FindStateRecipients and read by SendStateMessages; SendStateIfNeeded empties it
    // first.
    std::vector<NetworkView::StateRecipient> initials;
    // Holds the update and then the initial message of the same view; BuildStateMessage resets it
    // each time.
    netkit::BitStream message;
    // Trades buffers with a view's last-sent state in KeepLastSentState, so afterwards it holds
    // that view's older bytes.
    std::vector<std::uint8_t> newState;
};

// Built on first use. SendStateIfNeeded and SendStateMessages both fetch this one object, which is
// how the initial recipients pass between them without being a parameter.
SendScratch& Scratch()
{
    static SendScratch scratch;
    return scratch;
}

// A state message to a relayed player, through the proxy. Kept out of line
// so that the direct send below is small enough to inline into the loops.
[[gnu::noinline]] void SendRelayedStateMessage(NetworkManager& manager, const std::uint8_t* message, std::size_t length,
                                               const NetworkView::StateRecipient& recipient,
                                               netkit::Reliability reliability, bool initial)
{
    netkit::Peer& peer = manager.GetPeer();
    manager.VerboseLog(__FILE__, __LINE__,
                       initial ? "Sending initial state relay message through proxy, destination is %s"
                               : "Sending state update relay message through proxy, destination is %s",
                       recipient.address.ToString().c_str());
    // The wrapper names the final client, while the packet itself is addressed to the proxy. The
    // message bytes are copied, so the caller can go on sending the same message to other
    // recipients.
    RelayedMessage relayed;
    relayed.id = kRelayToClientMessage;
    relayed.client = recipient.address;
    relayed.message.assign(message, message + length);
    netkit::BitStream wrapped;
    relayed.Write(wrapped);
    if (!peer.Send(wrapped, netkit::Priority::High, reliability, 0, manager.GetProxyAddress(), false))
        manager.ErrorLog(__FILE__, __LINE__,
                         initial ? "Failed to send relayed initial update" : "Failed to send relayed state update");
}

// A state message to one recipient; a relayed player gets it through the proxy.
void SendStateMessage(NetworkManager& manager, const std::uint8_t* message, std::size_t length,
                      const NetworkView::StateRecipient& recipient, netkit::Reliability reliability, bool initial)
{
    if (recipient.relayed) {
        SendRelayedStateMessage(manager, message, length, recipient, reliability, initial);
        return;
    }
    if (!manager.GetPeer().Send(message, length, netkit::Priority::High, reliability, 0, recipient.address, false))
        manager.ErrorLog(__FILE__, __LINE__, initial ? "Failed to send initial update" : "Failed to send state update");
}

// Lets the general path, which builds a bit stream, share the byte version that the transform path
// calls directly.
void SendStateMessage(NetworkManager& manager, const netkit::BitStream& message,
                      const NetworkView::StateRecipient& recipient, netkit::Reliability reliability, bool initial)
{
    SendStateMessage(manager, message.GetData(), message.GetNumberOfBytesUsed(), recipient, reliability, initial);
}

// Out of line: callers check the debug level first, so a send at the usual
// level makes no call.
[[gnu::cold]] void LogGenericStateSending(const NetworkManager& manager, bool initial, bool broadcast,
                                          const NetworkViewID& viewID)
{
    manager.VerboseLog(__FILE__, __LINE__,
                       initial ? "Sending generic initial state update, broadcast %s, view ID '%s'\n"
                               : "Sending generic state update, broadcast %s, view ID '%s'\n",
                       broadcast ? "on" : "off", viewID.ToString().c_str());
}
} // namespace

bool NetworkView::HasSentInitialState(int scopeIndex) const
{
    return BitAt(m_InitialStateSent, scopeIndex);
}

void NetworkView::SetInitialStateSent(int scopeIndex, bool sent)
{
    // This bit decides whether a player belongs to the updates or the initials, so recipients kept
    // from an earlier walk no longer hold.
    m_StateRecipients.current = false;
    // An index of -1 becomes a huge unsigned number and fails this test, so it is not logged;
    // SetBitAt then ignores it too.
    if (std::size_t(scopeIndex) < m_InitialStateSent.size())
        GetNetworkManager()->InfoLog(__FILE__, __LINE__, "Initial state being sent to index %d", scopeIndex);
    SetBitAt(m_InitialStateSent, scopeIndex, sent);
}

void NetworkView::SetScopeBit(int scopeIndex, bool relevant)
{
    // Has to be read before SetBitAt, which grows the list and would make every index look known.
    const bool isNew = std::size_t(scopeIndex) >= m_Scope.size();
    m_StateRecipients.current = false;
    SetBitAt(m_Scope, scopeIndex, relevant);
    GetNetworkManager()->InfoLog(__FILE__, __LINE__, isNew ? "New scope index %d is now %s scope for %s"
                                                           : "Scope index %d is now %s scope for %s",
                                 scopeIndex, relevant ? "in" : "out of", m_ViewID.ToString().c_str());
}

bool NetworkView::IsInScope(int scopeIndex)
{
    if (scopeIndex < 0)
        return true;
    // The kept recipients need no marking here: storing the bit changes nothing about who is in
    // scope.
    if (std::size_t(scopeIndex) >= m_Scope.size())
        SetBitAt(m_Scope, scopeIndex, true);
    return m_Scope[std::size_t(scopeIndex)];
}

void NetworkView::ForgetInitialStates()
{
    // With the bits gone, BitAt reads false for every index, so the next walk puts each player
    // that passes among the initials.
    m_InitialStateSent.clear();
    m_StateRecipients.current = false;
}

void NetworkView::ResetScopeIndex(int scopeIndex)
{
    SetScopeBit(scopeIndex, true);
    // An index past the end already reads as not sent, so only a stored bit needs clearing.
    if (std::size_t(scopeIndex) < m_InitialStateSent.size())
        SetInitialStateSent(scopeIndex, false);
}

bool NetworkView::SetScope(int player, bool relevant)
{
    NetworkManager* manager = GetNetworkManager();
    // Without a manager the list is empty, and the call ends in the same logged error as an
    // unknown player.
    const std::vector<NetworkPlayerEntry> players = manager != nullptr ? manager->GetPlayers()
                                                                       : std::vector<NetworkPlayerEntry>();
    for (const NetworkPlayerEntry& entry : players) {
        if (entry.playerID == player && entry.scopeIndex != -1) {
            SetScopeBit(entry.scopeIndex, relevant);
            return true;
        }
    }
    LogConsoleMessageString(FormatString("Player index %d not found when setting scope in network view %s", player,
                                         m_ViewID.ToString().c_str()),
                            0, __FILE__, __LINE__, kLogError, GetInstanceID());
    return false;
}

// Writes the frame first and the observed state after it into the same stream. A false result
// tells the caller neither to send the message nor to keep newState, which may be empty or partly
// filled.
bool NetworkView::BuildStateMessage(NetworkManager& manager, Component* observed, ObservedKind kind,
                                    netkit::BitStream& message, std::uint8_t id,
                                    const std::vector<std::uint8_t>* previous, std::vector<std::uint8_t>& newState,
                                    bool& changed)
{
    StateMessageFrame frame;
    // Only a client that uses the proxy needs the relayed form; a server's relayed players are
    // handled per recipient in SendStateMessage.
    frame.relayedToServer = manager.IsClient() && manager.GetUseProxy();
    frame.time = manager.GetPeer().GetTime();
    frame.id = id;
    frame.viewID = m_ViewID;
    message.Reset();
    changed = false;
    // A view ID no coding can carry has been refused and logged; a message
    // without it would reach no view, so nothing goes out.
    if (!frame.Write(message, m_KeptStateFrame))
        return false;
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    // Under delta compression the packer compares with the previous state and collects the new one
    // in newState. An initial message passes no previous state, so there is nothing to leave
    // values out against. The last argument is false for writing; ReceiveState passes true to
    // read.
    StatePacker packer = delta ? StatePacker(message, &newState, previous != nullptr ? previous->data() : nullptr,
                                             previous != nullptr ? int(previous->size()) : 0, false)
                               : StatePacker(message, false);
    // While sending there is no arrival time and no sender, so both are -1.
    const RPCMessageInfo info{-1.0, -1, m_ViewID};
    const ObservedState result = SerializeObservedState(observed, kind, packer, info);
    if (result == ObservedState::kUnsupported) {
        LogConsoleMessageString(FormatString("Network View synchronization of  %s is not supported. Pack the state "
                                             "manually from a script.",
                                             observed->GetClassName().c_str()),
                                0, __FILE__, __LINE__, kLogError, GetInstanceID());
    }
    changed = packer.HasChanged();
    return result == ObservedState::kSerialized;
}

Component* NetworkView::ResolveObserved(ObservedKind& kind)
{
    ObservedCache& cache = m_ObservedCache;
    // A cache without a component never counts as current, so a reference that found nothing is
    // looked up again at the next call.
    if (!IsObservedCacheCurrent()) {
        cache.component = m_Observed;
        cache.instanceID = m_Observed.GetInstanceID();
        cache.unregistrations = GetObjectUnregistrationCount();
        // When nothing is found the kind keeps its former value, so callers have to judge by the
        // returned pointer as well.
        if (cache.component != nullptr)
            cache.kind = ObservedKindOf(*cache.component);
    }
    kind = cache.kind;
    return cache.component;
}

// Sorts the players into those with the full state and those without, and records what the choice
// rested on. Say A has the full state and B does not: the first walk yields updates {A} and
// initials {B} and is not kept. The next yields updates {A, B} and no initials, and is kept until
// something it read changes.
void NetworkView::FindStateRecipients(const NetworkManager& manager, const netkit::PeerAddress& address,
                                      bool broadcast, std::vector<StateRecipient>& initials)
{
    StateRecipients& found = m_StateRecipients;
    found.updates.clear();
    for (const NetworkPlayerEntry& entry : manager.GetPlayers()) {
        const bool addressed = broadcast ? entry.address != address : entry.address == address;
        // A client sends to its listed players whatever their address or mask. On a server the
        // group's bit must be set: group 3 is bit value 8, so a send mask of 0xFFFFFFF7 shuts the
        // player out.
        const bool passes = manager.IsClient() || (addressed && (entry.sendMask & GroupBit(m_Group)) != 0);
        if (!passes || !IsInScope(entry.scopeIndex))
            continue;
        if (HasSentInitialState(entry.scopeIndex)) {
            found.updates.push_back({entry.address, entry.relayed});
        } else {
            initials.push_back({entry.address, entry.relayed});
            // Marked before the message is built. This also clears the current flag, which is why
            // that flag is set only after the loop.
            SetInitialStateSent(entry.scopeIndex, true);
        }
    }
    // A walk that found initials must be repeated: those players now have their bit set but are
    // missing from the updates.
    found.current = initials.empty();
    found.hasUpdates = !found.updates.empty();
    // From here on are the inputs of this walk, compared by AreStateRecipientsCurrent at the next
    // send.
    found.playersVersion = manager.GetPlayerTableVersion();
    found.address = address;
    found.broadcast = broadcast;
    found.client = manager.IsClient();
}

void NetworkView::SendStateIfNeeded(NetworkManager& manager, const netkit::PeerAddress& address, bool broadcast,
                                    bool recipientsKept, bool knownChanged)
{
    SendScratch& scratch = Scratch();
    // Must come before the test below: with kept recipients no walk runs, and players left over
    // from another view would get this view's full state.
    scratch.initials.clear();
    if (!recipientsKept)
        FindStateRecipients(manager, address, broadcast, scratch.initials);
    // Known changed: the kept observed component was found current just
    // before this call.
    ObservedKind kind = m_ObservedCache.kind;
    Component* observed = knownChanged ? m_ObservedCache.component : ResolveObserved(kind);
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    // Only delta compression may skip an unchanged state; unreliable views send at every tick. The
    // comparison is last because it is pointless without recipients.
    const bool update = !m_StateRecipients.updates.empty() &&
                        (knownChanged || !(delta && IsObservedStateUnchanged(observed, kind, m_LastSentState)));
    // Initials go out even when nothing changed, since those players have no state to build on.
    if (update || !scratch.initials.empty())
        SendStateMessages(manager, observed, kind, update, broadcast);
}

// The common update in one piece: the kept frame, the transform's floats
// (only those that moved, under delta compression) and the new state, each
// exactly as the general path below would write them. Anything it cannot do
// so goes that way instead.
void NetworkView::SendTransformUpdate(NetworkManager& manager, const netkit::PeerAddress& address, bool broadcast)
{
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    const bool relayedToServer = manager.IsClient() && manager.GetUseProxy();
    const KeptStateFrame& kept = m_KeptStateFrame;
    // The general path takes over when the kept frame is for another view ID or route, or when
    // there are no transform bytes to compare with. In the delta case the caller has already found
    // a change, so that knowledge is passed on.
    if (!kept.Holds(m_ViewID, relayedToServer) || (delta && !m_LastSentCopied)) {
        SendStateIfNeeded(manager, address, broadcast, true, delta);
        return;
    }
    const std::int64_t time = manager.GetPeer().GetTime();
    // The cast holds because SendState comes here only with a current cache whose kind is a
    // transform.
    const auto& transform = static_cast<const Transform&>(*m_ObservedCache.component);
    // One message serves every recipient, so it is built once and only the address differs between
    // sends.
    const auto send = [&](const FloatsStateMessage<10>& message, netkit::Reliability reliability) {
        if (manager.GetDebugLevel() > 1)
            LogGenericStateSending(manager, false, broadcast, m_ViewID);
        for (const StateRecipient& recipient : m_StateRecipients.updates)
            SendStateMessage(manager, message.GetData(), message.GetNumberOfBytesUsed(), recipient, reliability,
                             false);
    };
    float state[10];
    // Without delta compression all ten floats go each time and no last-sent state is kept. A lost
    // message needs no repeat, because the next one carries the complete state again.
    if (!delta) {
        CopyTransformFloats(transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale(),
                            state);
        send(FloatsStateMessage<10>(kept, time, kStateUpdateMessage, state), netkit::Reliability::UnreliableSequenced);
        return;
    }
    // The new state goes straight into the last-sent state: nothing the
    // sends reach reads it, and the general path's swap leaves the same
    // bytes there whether each send succeeds or not. With nothing moved the
    // bytes are those already there.
    const unsigned changed =
        TakeUnsteadyTransformFloats(transform.GetLocalPosition(), transform.GetLocalRotation(),
                                    transform.GetLocalScale(), m_LastSentCopy, kStateVectorDelta,
                                    kStateRotationDelta, state);
    // No float moved far enough to be sent, so there is no message to build.
    if (changed == 0)
        return;
    // The sizes match because m_LastSentCopied, tested above, is set only while m_LastSentState
    // has exactly kTransformStateSize bytes. Copying back keeps the two equal, as the next
    // comparison requires.
    std::memcpy(m_LastSentState.data(), m_LastSentCopy, kTransformStateSize);
    // Carries only the floats marked in changed. The receiver fills in the rest from its last
    // state, so a lost or reordered message would spoil the ones after it; hence reliable and
    // ordered.
    send(FloatsStateMessage<10>(kept, time, kStateUpdateMessage, state, changed), netkit::Reliability::ReliableOrdered);
}

// Swaps instead of copying, so the view's old buffer goes back to the scratch for the next send.
// Size alone decides on the copy, and a state of any other size clears the flag, which keeps
// SendState from comparing with old bytes.
void NetworkView::KeepLastSentState(std::vector<std::uint8_t>& sent)
{
    m_LastSentState.swap(sent);
    m_LastSentCopied = m_LastSentState.size() == kTransformStateSize;
    if (m_LastSentCopied)
        std::memcpy(m_LastSentCopy, m_LastSentState.data(), kTransformStateSize);
}

// Sends the update first and the full state second, and the order matters under delta compression.
// Sending the full state makes it the last-sent state; done first, it would leave the update
// nothing to find changed, and players already holding a state would miss the change.
void NetworkView::SendStateMessages(NetworkManager& manager, Component* observed, ObservedKind kind, bool update,
                                    bool broadcast)
{
    SendScratch& scratch = Scratch();
    const std::vector<StateRecipient>& updates = m_StateRecipients.updates;
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    // A script observer may destroy this view, or anything else, while it
    // serializes.
    const bool scripted = observed != nullptr && kind == ObservedKind::kScript;
    // Taken while the view surely exists, because after a script observer has run it may no longer
    // be read from this object.
    const int instanceID = GetInstanceID();
    if (update) {
        // The scratch still holds bytes from an earlier send, possibly another view's.
        scratch.newState.clear();
        bool changed = false;
        const bool serialized = BuildStateMessage(manager, observed, kind, scratch.message, kStateUpdateMessage,
                                                  &m_LastSentState, scratch.newState, changed);
        // Has to come before any member is touched, including the updates list, which lives in the
        // view.
        if (scripted && !IsObjectAlive(instanceID, this))
            return;
        // With no value changed nothing is sent, and the last-sent state stays the base for the
        // next comparison.
        if (serialized && changed) {
            if (manager.GetDebugLevel() > 1)
                LogGenericStateSending(manager, false, broadcast, m_ViewID);
            for (const StateRecipient& recipient : updates)
                SendStateMessage(manager, scratch.message, recipient,
                                 delta ? netkit::Reliability::ReliableOrdered : netkit::Reliability::UnreliableSequenced,
                                 false);
            // Replaced whether or not the sends succeeded; a failure is only logged.
            if (delta)
                KeepLastSentState(scratch.newState);
        }
    }
    if (!scratch.initials.empty()) {
        // The observer just run for the update may have destroyed or replaced the observed
        // component, so the pointer from before is not used again.
        if (scripted)
            observed = ResolveObserved(kind);
        scratch.newState.clear();
        bool changed = false;
        // The null previous state makes this message stand alone, for players with nothing to
        // apply changes to. The scratch message can be reused because the update has already been
        // handed to the peer.
        const bool serialized = BuildStateMessage(manager, observed, kind, scratch.message, kInitialStateMessage, nullptr,
                                                  scratch.newState, changed);
        if (scripted && !IsObjectAlive(instanceID, this))
            return;
        // Sent whatever changed.
        if (serialized) {
            if (manager.GetDebugLevel() > 1)
                LogGenericStateSending(manager, true, broadcast, m_ViewID);
            for (const StateRecipient& recipient : scratch.initials)
                SendStateMessage(manager, scratch.message, recipient, netkit::Reliability::ReliableOrdered, true);
            // The full state becomes the base for later updates, now shared by the new recipients.
            if (delta)
                KeepLastSentState(scratch.newState);
        }
    }
}

// Reads a state message into the observed component. Under delta compression the state read
// becomes the base for the next message, mirroring the last-sent state on the sending side.
void NetworkView::ReceiveState(netkit::BitStream& stream, double timestamp, std::uint8_t id, int senderPlayer)
{
    NetworkManager& manager = *GetNetworkManager();
    if (id == kInitialStateMessage) {
        m_HasReceivedInitialState = true;
        // A full state starts over, so nothing received earlier may serve as its base.
        m_LastReceivedState.clear();
    } else if (m_StateSynchronization == kReliableDeltaCompressed && !m_HasReceivedInitialState) {
        manager.ErrorLog(__FILE__, __LINE__,
                         "Received state update for view ID %s but no initial state has ever been sent. Ignoring "
                         "message.\n",
                         m_ViewID.ToString().c_str());
        // A delta update carries only what changed and cannot be read without a base. Unreliable
        // views pass the test above, because their updates carry every value.
        return;
    }
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    std::vector<std::uint8_t> newState;
    StatePacker packer = delta ? StatePacker(stream, &newState, m_LastReceivedState.data(),
                                             int(m_LastReceivedState.size()), true)
                               : StatePacker(stream, true);
    const int instanceID = GetInstanceID();
    // Copied with the instance ID before the observer runs, since a script may destroy this view
    // and both are used afterwards.
    const NetworkViewID viewID = m_ViewID;
    ObservedKind kind = ObservedKind::kUnsupported;
    Component* observed = ResolveObserved(kind);
    // This applies the state: the packer is reading, so serializing the component takes its values
    // from the stream.
    const ObservedState result =
        SerializeObservedState(observed, kind, packer, RPCMessageInfo{timestamp, senderPlayer, viewID});
    if (result == ObservedState::kUnsupported) {
        LogConsoleMessageString("Network View synchronization error. Received packet but the observed class is not "
                                "supported as a synchronization type",
                                0, __FILE__, __LINE__, kLogError, instanceID);
        return;
    }
    if (result == ObservedState::kMissing) {
        LogConsoleMessageString("Receiving state for an object whose network view exists but the observed object no "
                                "longer exists",
                                0, __FILE__, __LINE__, kLogLog, instanceID);
        return;
    }
    // From here the view's members are used again, so a view destroyed by its observer ends here.
    if (!IsObjectAlive(instanceID, this))
        return;
    manager.VerboseLog(__FILE__, __LINE__, "Received state update for view ID %s\n", viewID.ToString().c_str());
    // Only a message read without error becomes the new base. A damaged one leaves the former base
    // in place, and newState is dropped on return.
    if (delta && packer.IsOk())
        m_LastReceivedState.swap(newState);
}
