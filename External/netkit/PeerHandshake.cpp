// The connection set-up of UdpPeer, one handler per datagram kind.
#include <algorithm>
#include <cstring>

#include "External/netkit/Clock.h"
#include "External/netkit/DatagramKind.h"
#include "External/netkit/PacketIds.h"
#include "External/netkit/UdpPeer.h"
#include "External/netkit/WireBytes.h"

namespace netkit {

namespace {

// Opens the body of Hello and ConnectRequest; a datagram of either kind with another value counts
// as malformed.
constexpr std::uint32_t kMagic = 0x514E4B31;
// A Hello is padded to this size, so the cookie it earns is smaller than it:
// a forged source address gets less back than was sent in its name.
constexpr std::size_t kHelloBytes = 64;
// Kind, time and flag need only 10 bytes. Padding to 17 matches the pong, which is 1 + 8 + 8
// bytes, so an answer is never longer than its ping.
constexpr std::size_t kPingBytes = 17;
// Cookies are tied to a time slice of this length, and the slice before the current one is still
// accepted. A cookie made at 19999 ms (slice 1) therefore works until 29999 ms, one made at 10000
// ms just as long.
constexpr std::int64_t kCookieBucketMs = 10000;
// The two labels keep the proof and key inputs distinct. They are hashed with sizeof, so the
// terminating zero is part of the input and both sides must include it.
constexpr char kProofLabel[] = "netkit password proof";
constexpr char kSessionLabel[] = "netkit session key";

std::vector<std::uint8_t> Start(DatagramKind kind)
{
    return std::vector<std::uint8_t>{std::uint8_t(kind)};
}

void PutAddress(std::vector<std::uint8_t>& out, const PeerAddress& address)
{
    PutU32(out, address.ip);
    PutU16(out, address.port);
}

PeerAddress ReadWireAddress(WireReader& reader)
{
    PeerAddress address;
    address.ip = reader.U32();
    address.port = reader.U16();
    return address;
}

// A null b counts as unequal, so a field the reader could not supply fails the comparison instead
// of being read.
template <std::size_t N>
bool SameBytes(const std::uint8_t (&a)[N], const std::uint8_t* b)
{
    return b != nullptr && DigestsEqual(a, b, N);
}

}  // namespace

std::vector<std::uint8_t> UdpPeer::HelloDatagram(const Remote& remote) const
{
    std::vector<std::uint8_t> hello = Start(DatagramKind::Hello);
    PutU32(hello, kMagic);
    PutU64(hello, remote.attemptNonce);
    hello.resize(kHelloBytes, 0);
    return hello;
}

std::vector<std::uint8_t> UdpPeer::PingDatagram(std::int64_t now, bool onlyIfAccepting)
{
    std::vector<std::uint8_t> ping = Start(DatagramKind::Ping);
    PutU64(ping, std::uint64_t(now));
    PutU8(ping, onlyIfAccepting ? 1 : 0);
    ping.resize(kPingBytes, 0);
    return ping;
}

// Repeats whatever this side sent last, byte for byte, and uses up one attempt. The replies in
// OnCookie and OnChallenge restart the timer without touching attemptsLeft.
void UdpPeer::SendHandshakeAttempt(Remote& remote, std::int64_t now)
{
    SendDatagram(remote.lastHandshake, remote.address, now);
    --remote.attemptsLeft;
    remote.nextAttempt = now + remote.intervalMs;
}

// Computes the cookie from the sender's address, its nonce and the time slice, keyed with this
// peer's secret. OnConnectRequest can recompute it, so nothing has to be stored for a Hello; only
// the first 16 bytes of the digest are used.
void UdpPeer::CookieFor(const PeerAddress& from, std::uint64_t attemptNonce, std::int64_t bucket, std::uint8_t (&out)[16]) const
{
    std::vector<std::uint8_t> input;
    PutAddress(input, from);
    PutU64(input, attemptNonce);
    PutU64(input, std::uint64_t(bucket));
    const Digest digest = HmacSha256(m_CookieSecret.data(), m_CookieSecret.size(), input.data(), input.size());
    std::memcpy(out, digest.data(), sizeof out);
}

// Both sides must feed in the same bytes in the same order, or a correct password fails. The
// client calls it with its own public key and the server with the one received; the GUIDs go in as
// client then server on both sides.
Digest UdpPeer::PasswordProof(const std::string& password, const Remote& remote, const Guid& client, const Guid& server,
                              const KeyBytes& clientKey) const
{
    // Binding both key shares into the proof means nobody without the
    // password can sit between the two sides with keys of their own.
    std::vector<std::uint8_t> input;
    PutBytes(input, kProofLabel, sizeof kProofLabel);
    PutBytes(input, remote.serverNonce, sizeof remote.serverNonce);
    PutU64(input, remote.attemptNonce);
    PutU64(input, client.value);
    PutU64(input, server.value);
    if (remote.secured) {
        // Picks the server's public key from either end: the outgoing side received it in the
        // Challenge, the other side generated it.
        PutBytes(input, remote.outgoing ? remote.serverPublicKey.data() : remote.keys.publicKey.data(), sizeof(KeyBytes));
        PutBytes(input, clientKey.data(), clientKey.size());
    }
    return HmacSha256(password.data(), password.size(), input.data(), input.size());
}

// Hashes the agreed secret together with both nonces, so the nonces must already be in remote.
// False means the key agreement failed, and sessionKey is then left as it was.
bool UdpPeer::DeriveSessionKey(Remote& remote, const KeyBytes& otherPublicKey)
{
    const auto shared = remote.keys.Agree(otherPublicKey);
    if (!shared)
        return false;
    std::vector<std::uint8_t> input;
    PutBytes(input, kSessionLabel, sizeof kSessionLabel);
    PutBytes(input, shared->data(), shared->size());
    PutBytes(input, remote.serverNonce, sizeof remote.serverNonce);
    PutU64(input, remote.attemptNonce);
    remote.sessionKey = Sha256(input.data(), input.size());
    return true;
}

Digest UdpPeer::Tag(const Remote& remote, bool sending, const std::uint8_t* data, std::size_t length) const
{
    // The direction goes into the tag, so a datagram reflected back to its
    // sender does not pass as the other side's.
    const bool fromClient = remote.outgoing == sending;
    std::vector<std::uint8_t> input;
    input.reserve(length + 1);
    PutU8(input, fromClient ? 'C' : 'S');
    PutBytes(input, data, length);
    return HmacSha256(remote.sessionKey.data(), remote.sessionKey.size(), input.data(), input.size());
}

// Builds the link from the two first datagram numbers, so both must be set before the call. A
// negative round trip stands for not measured and is not passed on.
void UdpPeer::EnterConnected(Remote& remote, std::int64_t now)
{
    remote.stage = Stage::Connected;
    remote.link = std::make_unique<Connection>(now, remote.firstSentNumber, remote.firstReceivedNumber);
    if (remote.handshakeRoundTrip >= 0)
        remote.link->NoteRoundTrip(remote.handshakeRoundTrip);
    remote.lastKeepAlive = now;
}

void UdpPeer::Refuse(const PeerAddress& to, std::uint64_t attemptNonce, std::uint8_t reason, std::int64_t now)
{
    std::vector<std::uint8_t> refused = Start(DatagramKind::Refused);
    // The nonce is echoed because OnRefused ignores a refusal that does not match its current
    // attempt.
    PutU64(refused, attemptNonce);
    PutU8(refused, reason);
    SendDatagram(std::move(refused), to, now);
}

// Answers with a cookie and keeps no record of the sender, so a flood of Hellos does not fill
// m_Remotes. The Cookie is 1 + 8 + 16 = 25 bytes.
void UdpPeer::OnHello(const std::uint8_t* data, std::size_t length, const PeerAddress& from, std::int64_t now)
{
    // Skips the kind byte, so length must be at least 1. Here and in the other handlers the fields
    // are read first and Ok() is asked once afterwards; nothing read counts until then.
    WireReader reader(data + 1, length - 1);
    const std::uint32_t magic = reader.U32();
    const std::uint64_t nonce = reader.U64();
    if (length < kHelloBytes || !reader.Ok() || magic != kMagic) {
        ++m_Counters.malformed;
        return;
    }
    std::vector<std::uint8_t> cookie = Start(DatagramKind::Cookie);
    PutU64(cookie, nonce);
    std::uint8_t token[16];
    CookieFor(from, nonce, now / kCookieBucketMs, token);
    PutBytes(cookie, token, sizeof token);
    SendDatagram(std::move(cookie), from, now);
}

// Runs on the connecting side and turns the cookie into a ConnectRequest, which replaces the Hello
// as the datagram to be repeated.
void UdpPeer::OnCookie(const std::uint8_t* data, std::size_t length, Remote& remote, std::int64_t now)
{
    WireReader reader(data + 1, length - 1);
    const std::uint64_t nonce = reader.U64();
    reader.Copy(remote.cookie);
    if (!reader.Ok() || nonce != remote.attemptNonce) {
        ++m_Counters.malformed;
        return;
    }
    std::vector<std::uint8_t> request = Start(DatagramKind::ConnectRequest);
    PutU32(request, kMagic);
    PutU64(request, remote.attemptNonce);
    PutBytes(request, remote.cookie, sizeof remote.cookie);
    PutU64(request, m_Guid.value);
    // This side's clock reading comes back in the Challenge, where OnChallenge takes the round
    // trip from it.
    PutU64(request, std::uint64_t(now));
    remote.lastHandshake = std::move(request);
    remote.stage = Stage::SentRequest;
    SendDatagram(remote.lastHandshake, remote.address, now);
    remote.nextAttempt = now + remote.intervalMs;
}

// Creates the server's record of an attempt, but only after the cookie shows that the sender
// receives mail at its address. Every refusal below also comes after that check.
void UdpPeer::OnConnectRequest(const std::uint8_t* data, std::size_t length, const PeerAddress& from, std::int64_t now)
{
    WireReader reader(data + 1, length - 1);
    const std::uint32_t magic = reader.U32();
    const std::uint64_t nonce = reader.U64();
    const std::uint8_t* token = reader.Bytes(16);
    const Guid client{reader.U64()};
    const std::int64_t clientTime = reader.I64();
    if (!reader.Ok() || magic != kMagic) {
        ++m_Counters.malformed;
        return;
    }
    std::uint8_t current[16], previous[16];
    CookieFor(from, nonce, now / kCookieBucketMs, current);
    CookieFor(from, nonce, now / kCookieBucketMs - 1, previous);
    // The cookie may have been issued just before the slice changed, so the previous slice counts
    // too. At 20005 ms, slices 2 and 1 are accepted.
    if (!SameBytes(current, token) && !SameBytes(previous, token)) {
        ++m_Counters.malformed;
        return;
    }
    if (const auto found = m_Remotes.find(from); found != m_Remotes.end()) {
        Remote& existing = found->second;
        // Only an incoming attempt still awaiting its Response may be repeated or replaced; an
        // established connection or an attempt of our own is left alone.
        const bool pending = !existing.outgoing && existing.stage == Stage::Challenged;
        if (pending && existing.attemptNonce == nonce) {
            // The same nonce means the Challenge was lost or late. Repeating the stored one keeps
            // the server nonce and keys that a Response already under way was computed from.
            SendDatagram(existing.lastHandshake, from, now);
            return;
        }
        if (!pending) {
            Refuse(from, nonce, ID_ALREADY_CONNECTED, now);
            return;
        }
        m_Remotes.erase(found);  // the client gave up on that attempt and started another
    }
    if (m_Banned.count(from.ip) != 0) {
        Refuse(from, nonce, ID_CONNECTION_BANNED, now);
        return;
    }
    // Two separate limits: incoming connections alone, and all remotes including outgoing ones.
    if (IncomingCount() >= m_MaxIncoming || m_Remotes.size() >= m_MaxPeers) {
        Refuse(from, nonce, ID_NO_FREE_INCOMING_CONNECTIONS, now);
        return;
    }
    Remote remote;
    remote.address = from;
    remote.outgoing = false;
    remote.stage = Stage::Challenged;
    remote.guid = client;
    remote.attemptNonce = nonce;
    remote.deadline = now + kConnectionTimeoutMs;
    // Fixed for this attempt here, so a later change of the setting does not affect it; OnResponse
    // requires the client's flag to agree.
    remote.secured = m_SecurityWanted;
    RandomBytes(remote.serverNonce, sizeof remote.serverNonce);
    RandomBytes(&remote.firstSentNumber, sizeof remote.firstSentNumber);
    if (remote.secured)
        remote.keys = KeyPair::Generate();

    std::vector<std::uint8_t> challenge = Start(DatagramKind::Challenge);
    PutU64(challenge, nonce);
    PutU64(challenge, m_Guid.value);
    PutBytes(challenge, remote.serverNonce, sizeof remote.serverNonce);
    PutU64(challenge, std::uint64_t(now));
    // The client's time goes back unchanged, so the client can measure the round trip on its own
    // clock alone.
    PutU64(challenge, std::uint64_t(clientTime));
    // Tells the client which address its datagrams arrive from, which it adopts as its external
    // address.
    PutAddress(challenge, from);
    PutU8(challenge, remote.secured ? 1 : 0);
    if (remote.secured)
        PutBytes(challenge, remote.keys.publicKey.data(), remote.keys.publicKey.size());
    PutU32(challenge, remote.firstSentNumber);
    // Kept for a repeated ConnectRequest, then replaced by the Accepted once the connection
    // stands.
    remote.lastHandshake = challenge;
    SendDatagram(std::move(challenge), from, now);
    m_Remotes.emplace(from, std::move(remote));
}

// Runs on the connecting side. False means the attempt is over, its outcome already queued as a
// packet; a malformed Challenge returns true, so the attempt goes on and a proper one can still
// arrive.
bool UdpPeer::OnChallenge(const std::uint8_t* data, std::size_t length, Remote& remote, std::int64_t now)
{
    WireReader reader(data + 1, length - 1);
    const std::uint64_t nonce = reader.U64();
    const Guid server{reader.U64()};
    reader.Copy(remote.serverNonce);
    const std::int64_t serverTime = reader.I64();
    const std::int64_t echoedTime = reader.I64();
    const PeerAddress observed = ReadWireAddress(reader);
    const bool secured = reader.U8() != 0;
    // The key is on the wire only when the flag is set. Reading it regardless would shift the
    // first number that follows.
    if (const std::uint8_t* key = secured ? reader.Bytes(sizeof(KeyBytes)) : nullptr)
        std::copy_n(key, remote.serverPublicKey.size(), remote.serverPublicKey.begin());
    const std::uint32_t serverFirstNumber = reader.U32();
    // An echoed time later than now cannot be one this side sent, and would make the round trip
    // negative.
    if (!reader.Ok() || nonce != remote.attemptNonce || echoedTime > now) {
        ++m_Counters.malformed;
        return true;
    }
    if (remote.wantSecurity && !secured) {
        std::vector<std::uint8_t> abort = Start(DatagramKind::Abort);
        PutU64(abort, remote.attemptNonce);
        // The server nonce shows that the Abort comes from whoever received the Challenge; OnAbort
        // checks it.
        PutBytes(abort, remote.serverNonce, sizeof remote.serverNonce);
        SendDatagram(std::move(abort), remote.address, now);
        PushPacket(ID_SECURITY_MISMATCH, remote.address, server);
        return false;
    }
    // A server that secures its connections is followed, whatever this side
    // asked for: refusing would leave it unreachable.
    remote.secured = secured;
    if (secured) {
        // The key pair must exist before the session key is derived, and secured must be set
        // before the proof, which reads it to decide whether the public keys go in.
        remote.keys = KeyPair::Generate();
        if (!DeriveSessionKey(remote, remote.serverPublicKey)) {
            ++m_Counters.malformed;
            return true;
        }
    }
    remote.guid = server;
    remote.firstReceivedNumber = serverFirstNumber;
    RandomBytes(&remote.firstSentNumber, sizeof remote.firstSentNumber);
    // Measured on one clock: sent at 1000 and answered at 1080 gives 80 ms, whatever the server's
    // clock says.
    remote.handshakeRoundTrip = now - echoedTime;
    remote.clockOffset = ClockOffset(now, serverTime, remote.handshakeRoundTrip);
    m_ExternalAddress = observed;

    const Digest proof = PasswordProof(remote.password, remote, m_Guid, server, remote.keys.publicKey);
    std::vector<std::uint8_t> response = Start(DatagramKind::Response);
    PutU64(response, remote.attemptNonce);
    PutBytes(response, remote.serverNonce, sizeof remote.serverNonce);
    PutBytes(response, proof.data(), proof.size());
    PutU64(response, std::uint64_t(now));
    PutU64(response, std::uint64_t(serverTime));
    PutAddress(response, remote.address);
    PutU8(response, secured ? 1 : 0);
    if (secured)
        PutBytes(response, remote.keys.publicKey.data(), remote.keys.publicKey.size());
    PutU32(response, remote.firstSentNumber);
    // From now on the Response is what gets repeated, until an Accepted or Refused arrives or the
    // attempts run out.
    remote.lastHandshake = std::move(response);
    remote.stage = Stage::SentResponse;
    SendDatagram(remote.lastHandshake, remote.address, now);
    remote.nextAttempt = now + remote.intervalMs;
    return true;
}

// Runs on the accepting side and decides whether the client gets in. False follows a wrong
// password, after the refusal has been sent; malformed input returns true and leaves the attempt
// waiting.
bool UdpPeer::OnResponse(const std::uint8_t* data, std::size_t length, Remote& remote, std::int64_t now)
{
    WireReader reader(data + 1, length - 1);
    const std::uint64_t nonce = reader.U64();
    const std::uint8_t* serverNonce = reader.Bytes(16);
    const std::uint8_t* proof = reader.Bytes(sizeof(Digest));
    const std::int64_t clientTime = reader.I64();
    const std::int64_t echoedTime = reader.I64();
    const PeerAddress observed = ReadWireAddress(reader);
    const bool secured = reader.U8() != 0;
    KeyBytes clientKey{};
    if (const std::uint8_t* key = secured ? reader.Bytes(sizeof(KeyBytes)) : nullptr)
        std::copy_n(key, clientKey.size(), clientKey.begin());
    const std::uint32_t clientFirstNumber = reader.U32();
    // The Response must answer this very Challenge: both nonces match and the security flag is the
    // one offered, so a client cannot drop to an unsecured connection.
    if (!reader.Ok() || nonce != remote.attemptNonce || !SameBytes(remote.serverNonce, serverNonce) ||
        secured != remote.secured || echoedTime > now) {
        ++m_Counters.malformed;
        return true;
    }
    // Comes before any key or link work, so a repeated Response gets the stored Accepted again and
    // the running connection keeps its numbers and session key.
    if (remote.stage == Stage::Connected) {
        SendDatagram(remote.lastHandshake, remote.address, now);  // our Accepted was lost
        return true;
    }
    if (secured && !DeriveSessionKey(remote, clientKey)) {
        ++m_Counters.malformed;
        return true;
    }
    // Uses the password in force now, not the one at the time of the Challenge.
    const Digest expected = PasswordProof(m_Password, remote, remote.guid, m_Guid, clientKey);
    if (!DigestsEqual(expected.data(), proof, expected.size())) {
        Refuse(remote.address, nonce, ID_INVALID_PASSWORD, now);
        return false;
    }
    remote.handshakeRoundTrip = now - echoedTime;
    remote.clockOffset = ClockOffset(now, clientTime, remote.handshakeRoundTrip);
    remote.firstReceivedNumber = clientFirstNumber;
    // The accepting side takes a client's view of its address only while it has none, whereas a
    // Challenge always replaces it.
    if (m_ExternalAddress.IsUnassigned())
        m_ExternalAddress = observed;

    std::vector<std::uint8_t> accepted = Start(DatagramKind::Accepted);
    PutU64(accepted, nonce);
    if (secured) {
        // The tag covers the 9 bytes written so far, kind and nonce, which is exactly what
        // OnAccepted checks. It needs the session key derived above.
        const Digest tag = Tag(remote, true, accepted.data(), accepted.size());
        PutBytes(accepted, tag.data(), tag.size());
    }
    remote.lastHandshake = accepted;
    // The first numbers and round trip are in place by now, as EnterConnected reads them. The
    // event is queued before the Accepted leaves, so it precedes anything the client sends in
    // reply.
    EnterConnected(remote, now);
    PushPacket(ID_NEW_INCOMING_CONNECTION, remote.address, remote.guid);
    SendDatagram(std::move(accepted), remote.address, now);
    return true;
}

void UdpPeer::OnAccepted(const std::uint8_t* data, std::size_t length, Remote& remote, std::int64_t now)
{
    // Gives 9 bytes for an unsecured connection, or 9 plus the tag. The exact length is required,
    // so a stray tag or a missing one is refused.
    const std::size_t expectedLength = 1 + 8 + (remote.secured ? kTagBytes : 0);
    WireReader reader(data + 1, length - 1);
    const std::uint64_t nonce = reader.U64();
    bool authentic = reader.Ok() && length == expectedLength && nonce == remote.attemptNonce;
    // Runs only once the length is known to match, which makes reading the tag at data + 9 stay
    // within the datagram.
    if (authentic && remote.secured)
        authentic = DigestsEqual(Tag(remote, false, data, 9).data(), data + 9, kTagBytes);
    if (!authentic) {
        ++m_Counters.malformed;
        return;
    }
    EnterConnected(remote, now);
    PushPacket(ID_CONNECTION_REQUEST_ACCEPTED, remote.address, remote.guid);
}

bool UdpPeer::OnRefused(const std::uint8_t* data, std::size_t length, Remote& remote)
{
    WireReader reader(data + 1, length - 1);
    const std::uint64_t nonce = reader.U64();
    const std::uint8_t reason = reader.U8();
    // The reason becomes the id of a packet handed to the caller, so only the four that Refuse is
    // used with are let through; any other byte could pose as a different event.
    const bool known = reason == ID_ALREADY_CONNECTED || reason == ID_NO_FREE_INCOMING_CONNECTIONS ||
                       reason == ID_CONNECTION_BANNED || reason == ID_INVALID_PASSWORD;
    if (!reader.Ok() || nonce != remote.attemptNonce || !known) {
        ++m_Counters.malformed;
        return true;
    }
    PushPacket(reason, remote.address, remote.guid);
    return false;
}

// Ends the attempt on the accepting side without queuing a packet. Both nonces must match, and a
// mismatch returns true to keep the remote.
bool UdpPeer::OnAbort(const std::uint8_t* data, std::size_t length, Remote& remote)
{
    WireReader reader(data + 1, length - 1);
    const std::uint64_t nonce = reader.U64();
    const std::uint8_t* serverNonce = reader.Bytes(16);
    if (!reader.Ok() || nonce != remote.attemptNonce || !SameBytes(remote.serverNonce, serverNonce)) {
        ++m_Counters.malformed;
        return true;
    }
    return false;
}

void UdpPeer::OnPing(const std::uint8_t* data, std::size_t length, const PeerAddress& from, std::int64_t now)
{
    WireReader reader(data + 1, length - 1);
    const std::uint64_t sent = reader.U64();
    const bool onlyIfAccepting = reader.U8() != 0;
    if (length < kPingBytes || !reader.Ok()) {
        ++m_Counters.malformed;
        return;
    }
    // A full server stays silent, so to the asker it looks the same as one that does not answer.
    if (onlyIfAccepting && IncomingCount() >= m_MaxIncoming)
        return;
    std::vector<std::uint8_t> pong = Start(DatagramKind::Pong);
    // The time is returned as received; it is a reading of the asker's clock and means nothing
    // here.
    PutU64(pong, sent);
    PutU64(pong, m_Guid.value);
    SendDatagram(std::move(pong), from, now);
}

void UdpPeer::OnPong(const std::uint8_t* data, std::size_t length, const PeerAddress& from)
{
    WireReader reader(data + 1, length - 1);
    const std::uint64_t sent = reader.U64();
    const Guid guid{reader.U64()};
    if (!reader.Ok()) {
        ++m_Counters.malformed;
        return;
    }
    // Only addresses we pinged may answer: a pong decides where a caller
    // connects next.
    if (m_Pinged.count(from) == 0) {
        ++m_Counters.unknownSource;
        return;
    }
    // Rebuilt with the public id in place of the wire kind, giving 9 bytes; the sender's GUID
    // travels in the packet's own field.
    std::vector<std::uint8_t> pong{ID_PONG};
    PutU64(pong, sent);
    PushPacket(std::move(pong), from, guid);
}

}  // namespace netkit
