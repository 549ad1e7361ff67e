/*
 * Keeps tables of registered hosts in memory and serves them over one peer. Update drains the
 * waiting packets, and Handle sends each by its first byte to the query, update or removal code,
 * which checks the password before touching a table. Connections and disconnections seen on the
 * way maintain the list of peers that redirects and texts go to. Tables made by hosts and tables
 * filled in directly by a test are the same ones, so queries show both.
 */
#include "tools/fakeservices/FakeMasterServer.h"

#include <algorithm>
#include <utility>

#include "External/netkit/BitStream.h"
#include "External/netkit/PacketIds.h"
#include "External/netkit/Rpc.h"

namespace quorva::fakeservices {

namespace {

constexpr std::uint16_t kMaxPeers = 64;
constexpr std::uint8_t kRowIDMessage = 200;
constexpr std::uint8_t kRedirectMessage = 201;
constexpr std::uint8_t kTextMessage = 202;

// Positions in Columns(), which must change together with it: "GUID" is the thirteenth name, hence
// 12. The columns between are filled by name and need no constant.
enum ServiceColumn : std::size_t { kRowIDColumn, kAddressColumn, kPortColumn, kUpdatesColumn, kGuidColumn = 12 };

std::vector<std::uint8_t> BytesOf(const netkit::BitStream& stream)
{
    return {stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()};
}

// The row must already have a cell at that position; UpdateRow makes its rows with one cell per
// column.
void SetCell(netkit::StoredTableRow& row, std::size_t column, netkit::TableCell value)
{
    row.cells[column] = {true, std::move(value)};
}

}  // namespace

const std::vector<std::string>& FakeMasterServer::Columns()
{
    static const std::vector<std::string> columns = {
        "Row ID", "System address", "System port", "Updates", "NAT", "Game name", "Connected players",
        "Player limit", "Password protected", "IP address", "Port", "Comment", "GUID"};
    return columns;
}

FakeMasterServer::FakeMasterServer(std::unique_ptr<netkit::Peer> peer) : m_Peer(std::move(peer)) {}

FakeMasterServer::~FakeMasterServer()
{
    m_Peer->Shutdown(0);
}

bool FakeMasterServer::Start(std::uint16_t port)
{
    if (!m_Peer->Startup(kMaxPeers, 1, port, 0))
        return false;
    m_Peer->SetMaximumIncomingConnections(kMaxPeers);
    m_Port = m_Peer->GetInternalAddress().port;
    return true;
}

// The password and the next row ID survive, so a host registering after a restart gets a fresh
// number and not 1 again. Start must be called before anything is served again.
void FakeMasterServer::Stop()
{
    m_Peer->Shutdown(0);
    m_Connected.clear();
    m_Tables.clear();
}

// Never adds a table, so asking for an unknown type leaves it unknown and a query can still be
// answered with 79.
const netkit::StoredTable* FakeMasterServer::FindTable(const std::string& gameType) const
{
    const auto found = m_Tables.find(gameType);
    return found != m_Tables.end() ? &found->second : nullptr;
}

netkit::StoredTable& FakeMasterServer::Table(const std::string& gameType)
{
    netkit::StoredTable& table = m_Tables[gameType];
    // Set on every call, which gives a new table its header; rows already there stay.
    table.columns = Columns();
    return table;
}

void FakeMasterServer::Redirect(const netkit::PeerAddress& master, const netkit::PeerAddress& facilitator)
{
    netkit::BitStream message;
    message.Write(kRedirectMessage);
    netkit::WriteAddress(message, master);
    netkit::WriteAddress(message, facilitator);
    SendToConnected(BytesOf(message));
}

void FakeMasterServer::SendText(const std::string& text)
{
    netkit::BitStream message;
    message.Write(kTextMessage);
    // The length goes ahead of the raw bytes, with no terminator: "hi" is sent as 202, the count 2
    // and two characters.
    message.Write(std::int32_t(text.size()));
    message.WriteBytes(text.data(), text.size());
    SendToConnected(BytesOf(message));
}

void FakeMasterServer::Update()
{
    while (netkit::Packet* packet = m_Peer->Receive()) {
        Handle(*packet);
        m_Peer->DeallocatePacket(packet);
    }
}

void FakeMasterServer::Handle(const netkit::Packet& packet)
{
    // Besides guarding the first byte, this keeps length() - 1 in the request handlers from
    // wrapping round.
    if (packet.length() == 0)
        return;
    switch (packet.data()[0]) {
    case netkit::ID_NEW_INCOMING_CONNECTION:
        m_Connected.push_back(packet.systemAddress);
        break;
    case netkit::ID_DISCONNECTION_NOTIFICATION:
    case netkit::ID_CONNECTION_LOST:
        std::erase(m_Connected, packet.systemAddress);
        break;
    case netkit::ID_DATABASE_QUERY_REQUEST:
        AnswerQuery(packet);
        break;
    case netkit::ID_DATABASE_UPDATE_ROW:
        UpdateRow(packet);
        break;
    case netkit::ID_DATABASE_REMOVE_ROW:
        RemoveRow(packet);
        break;
    default:
        break;
    }
}

void FakeMasterServer::AnswerQuery(const netkit::Packet& packet)
{
    netkit::TableQuery query;
    // The body starts after the message byte. An unreadable request is dropped in silence; a
    // readable one with the wrong password has been answered by PasswordRefused already.
    if (!netkit::Read(packet.data() + 1, packet.length() - 1, query) ||
        PasswordRefused(query.password, packet.systemAddress))
        return;
    const netkit::StoredTable* table = FindTable(query.table);
    if (table == nullptr) {
        SendID(netkit::ID_DATABASE_UNKNOWN_TABLE, packet.systemAddress);
        return;
    }
    std::vector<std::uint8_t> reply;
    netkit::WriteQueryReply(*table, reply);
    Send(reply, packet.systemAddress);
}

void FakeMasterServer::UpdateRow(const netkit::Packet& packet)
{
    netkit::TableRowUpdate update;
    if (!netkit::Read(packet.data() + 1, packet.length() - 1, update) ||
        PasswordRefused(update.password, packet.systemAddress))
        return;
    netkit::StoredTable& table = Table(update.table);
    auto row = std::find_if(table.rows.begin(), table.rows.end(),
                            [&](const netkit::StoredTableRow& stored) { return stored.rowID == update.rowID; });
    // Three cases meet here. Without a row ID the host gets a new row and is told its number; with
    // a known ID the stored row is updated; with an ID no longer stored, as after Stop, the row is
    // added again under that same ID and no 200 is sent.
    if (!update.hasRowID || row == table.rows.end()) {
        const std::uint32_t rowID = update.hasRowID ? update.rowID : m_NextRowID++;
        // The iterator is taken anew from insert, since growing the vector can invalidate the old
        // one.
        row = table.rows.insert(table.rows.end(),
                               netkit::StoredTableRow{rowID, std::vector<netkit::StoredTableCell>(Columns().size())});
        // Starts at 0 because the shared code below adds one: a new row ends at 1, its next update
        // at 2.
        SetCell(*row, kUpdatesColumn, netkit::TableCell::Number(0));
        if (!update.hasRowID) {
            netkit::BitStream identifier;
            identifier.Write(kRowIDMessage);
            identifier.Write(rowID);
            Send(BytesOf(identifier), packet.systemAddress);
        }
    }
    SetCell(*row, kRowIDColumn, netkit::TableCell::Number(row->rowID));
    SetCell(*row, kAddressColumn, netkit::TableCell::Text(packet.systemAddress.ToString(false)));
    SetCell(*row, kPortColumn, netkit::TableCell::Number(packet.systemAddress.port));
    SetCell(*row, kUpdatesColumn, netkit::TableCell::Number(row->cells[kUpdatesColumn].value.number + 1));
    SetCell(*row, kGuidColumn, netkit::TableCell::Text(packet.guid.ToString()));
    // The host's cells are placed by column name, not by order: "Game name" goes to position 5.
    // Names that are no column are skipped.
    for (const netkit::NamedTableCell& cell : update.cells) {
        const auto column = std::find(Columns().begin(), Columns().end(), cell.column);
        if (column != Columns().end())
            SetCell(*row, std::size_t(column - Columns().begin()), cell.cell);
    }
}

void FakeMasterServer::RemoveRow(const netkit::Packet& packet)
{
    netkit::TableRowRemoval removal;
    if (!netkit::Read(packet.data() + 1, packet.length() - 1, removal) ||
        PasswordRefused(removal.password, packet.systemAddress))
        return;
    // The table stays when its last row goes, so a later query gets an empty table and not 79.
    // Unknown tables and rows are ignored without a reply.
    if (const auto found = m_Tables.find(removal.table); found != m_Tables.end())
        std::erase_if(found->second.rows,
                      [&](const netkit::StoredTableRow& row) { return row.rowID == removal.rowID; });
}

// Sends the refusal itself, so a caller only has to return when this is true.
bool FakeMasterServer::PasswordRefused(const std::string& password, const netkit::PeerAddress& sender)
{
    if (password == m_Password)
        return false;
    SendID(netkit::ID_DATABASE_INCORRECT_PASSWORD, sender);
    return true;
}

void FakeMasterServer::SendID(std::uint8_t id, const netkit::PeerAddress& to)
{
    Send({id}, to);
}

void FakeMasterServer::Send(const std::vector<std::uint8_t>& message, const netkit::PeerAddress& to)
{
    m_Peer->Send(message.data(), message.size(), netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0, to,
                 false);
}

// Reaches only peers whose connection Update has already handled; one still waiting in the queue
// is missed.
void FakeMasterServer::SendToConnected(const std::vector<std::uint8_t>& message)
{
    for (const netkit::PeerAddress& peer : m_Connected)
        Send(message, peer);
}

}  // namespace quorva::fakeservices
