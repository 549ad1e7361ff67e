#pragma once
// A stand-in for the master server (reached at 127.0.0.1): a table store with
// one table per game type and one row per registered host. A row holds the
// service's own cells (row ID, the host's address and port, how often it was
// updated), the eight cells a host registers, and the host's GUID. An update
// without row ID adds a row and answers 200 with its identifier; a query
// answers 78 with the table, or 79 for a type nobody registered; a request
// with the wrong password gets 80. When a test asks, every connected peer is
// redirected (201) or sent a text (202).
// The caller owns the pace: Update handles every packet waiting on the
// stand-in's peer (pump a manual-mode peer first).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "External/netkit/Packet.h"
#include "External/netkit/Peer.h"
#include "External/netkit/PeerAddress.h"
#include "External/netkit/TableStore.h"

namespace quorva::fakeservices {

class FakeMasterServer {
public:
    static constexpr std::uint16_t kDefaultPort = 23466;
    // The columns of every table, in order.
    static const std::vector<std::string>& Columns();

    explicit FakeMasterServer(std::unique_ptr<netkit::Peer> peer);
    ~FakeMasterServer();
    FakeMasterServer(const FakeMasterServer&) = delete;
    FakeMasterServer& operator=(const FakeMasterServer&) = delete;

    // Listens on the port (0: one the system picks); false when it cannot be had.
    bool Start(std::uint16_t port = kDefaultPort);
    // Drops every connection and forgets every table, as a restart does.
    void Stop();
    std::uint16_t Port() const { return m_Port; }
    netkit::Peer& GetPeer() { return *m_Peer; }

    // Null when the type has no table.
    const netkit::StoredTable* FindTable(const std::string& gameType) const;
    // The type's table, made empty when missing.
    netkit::StoredTable& Table(const std::string& gameType);
    // Every request must carry it from now on; empty asks for none.
    void SetPassword(const std::string& password) { m_Password = password; }

    // To every connected peer: 201 with the new master's and facilitator's
    // addresses, 202 with the text.
    void Redirect(const netkit::PeerAddress& master, const netkit::PeerAddress& facilitator);
    void SendText(const std::string& text);

    void Update();

private:
    void Handle(const netkit::Packet& packet);
    void AnswerQuery(const netkit::Packet& packet);
    void UpdateRow(const netkit::Packet& packet);
    void RemoveRow(const netkit::Packet& packet);
    bool PasswordRefused(const std::string& password, const netkit::PeerAddress& sender);
    void SendID(std::uint8_t id, const netkit::PeerAddress& to);
    void Send(const std::vector<std::uint8_t>& message, const netkit::PeerAddress& to);
    void SendToConnected(const std::vector<std::uint8_t>& message);

    std::unique_ptr<netkit::Peer> m_Peer;
    std::uint16_t m_Port = 0;
    std::string m_Password;
    std::map<std::string, netkit::StoredTable> m_Tables;
    std::vector<netkit::PeerAddress> m_Connected;
    std::uint32_t m_NextRowID = 1;
};

}  // namespace quorva::fakeservices
