/*
 * Checks how rows of a master server's reply become host records. ReadRows writes the rows to
 * bytes and reads them back one by one through ReadHostRow. HostRow gives a good row, and the
 * tests alter cells by index to see whether it is accepted, accepted without addresses or refused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "External/netkit/TableStore.h"
#include "Runtime/Network/MasterServerHostList.h"

namespace {

// The leading true marks a filled cell; a default one, written {}, is empty.
netkit::StoredTableCell Number(double value)
{
    return {true, netkit::TableCell::Number(value)};
}

netkit::StoredTableCell Bytes(netkit::CellType type, const std::string& bytes)
{
    // Copying from begin to end keeps zero bytes, which padded address slots need.
    return {true, {type, 0.0, {bytes.begin(), bytes.end()}}};
}

using Cells = std::vector<netkit::StoredTableCell>;

// A row as the master server sends it.
Cells HostRow(const std::string& addresses = std::string("10.0.0.7") + std::string(8, '\0'))
{
    // Tests alter cells by position: 5 is the name, 6 the player count, 7 the limit, 8 the
    // password mark, 9 the addresses, 10 the port, 11 the comment and 12 the GUID.
    return {Number(1), {}, {}, {}, Number(1), Bytes(netkit::CellType::Text, "Duel"), Number(2), Number(8),
            Number(1), Bytes(netkit::CellType::Binary, addresses), Number(25000),
            Bytes(netkit::CellType::Text, "hi"), Bytes(netkit::CellType::Text, "1234")};
}

// The rows as a reply's bytes, each read into its record in turn; the
// reader must end whole.
std::vector<HostRowResult> ReadRows(const std::vector<Cells>& rows, std::vector<HostData>& hosts,
                                    std::vector<std::uint32_t>* addressBytes = nullptr)
{
    netkit::StoredTable table;
    // The first row sets the column count, so rows must not be empty.
    table.columns.resize(rows.front().size());
    for (const Cells& cells : rows)
        table.rows.push_back({1, cells});
    std::vector<std::uint8_t> bytes;
    netkit::WriteQueryReply(table, bytes);
    netkit::TableReplyReader reader(bytes.data() + 1, bytes.size() - 1);
    std::vector<HostRowResult> results;
    hosts.resize(rows.size());
    while (reader.NextRow()) {
        std::uint32_t length = 0;
        // The index is worked out before push_back runs, so it equals the number of rows already
        // read. A refused row uses up its record too, which keeps hosts in step with rows.
        results.push_back(ReadHostRow(reader, "game", hosts[results.size()], length));
        if (addressBytes != nullptr)
            addressBytes->push_back(length);
    }
    EXPECT_TRUE(reader.Complete());
    return results;
}

HostRowResult ReadRow(const Cells& cells, HostData& host)
{
    std::vector<HostData> hosts;
    const HostRowResult result = ReadRows({cells}, hosts).front();
    host = hosts.front();
    return result;
}

TEST(MasterServerHostList, RowBecomesAHostRecord)
{
    HostData host;
    ASSERT_EQ(ReadRow(HostRow(), host), HostRowResult::kAccepted);
    const HostData expected{1, "game", "Duel", 2, 8, {"10.0.0.7"}, 25000, true, "hi", "1234"};
    EXPECT_EQ(host, expected);
}

TEST(MasterServerHostList, AddressCellSlots)
{
    struct Case {
        const char* name;
        std::string cell;
        HostRowResult result;
        std::vector<std::string> addresses;
    };
    const std::string sixteen = "100.100.100.1001";  // a slot with no terminator
    // Only whole 16-byte slots count. 24 bytes are one and a half, so no address is taken, yet the
    // row is kept; 16 zero bytes are a valid cell that yields no address, hence the different
    // result with the same empty list.
    const Case cases[] = {
        {"24 bytes", std::string("10.0.0.7") + std::string(16, '\0'), HostRowResult::kAcceptedWithoutAddresses, {}},
        {"second slot empty", std::string("10.0.0.7") + std::string(8, '\0') + std::string(16, '\0') ,
         HostRowResult::kAccepted, {"10.0.0.7"}},
        {"two slots", std::string("10.0.0.7") + std::string(8, '\0') + "192.168.1.2" + std::string(5, '\0'),
         HostRowResult::kAccepted, {"10.0.0.7", "192.168.1.2"}},
        {"full slot stops at its end", sixteen + std::string("10.0.0.8") + std::string(8, '\0'),
         HostRowResult::kAccepted, {sixteen, "10.0.0.8"}},
        {"first slot empty", std::string(16, '\0'), HostRowResult::kAccepted, {}},
    };
    for (const Case& c : cases) {
        HostData host;
        EXPECT_EQ(ReadRow(HostRow(c.cell), host), c.result) << c.name;
        EXPECT_EQ(host.ipAddresses, c.addresses) << c.name;
        EXPECT_EQ(host.gameName, "Duel") << c.name << ": the record is kept";
    }
}

TEST(MasterServerHostList, MissingEmptyOrMistypedRequiredCellsRefuseTheRow)
{
    struct Case {
        const char* name;
        std::size_t cell;
        netkit::StoredTableCell value;
    };
    const Case cases[] = {
        {"no name", 5, {}},
        {"empty name", 5, Bytes(netkit::CellType::Text, "")},
        {"addresses as text", 9, Bytes(netkit::CellType::Text, "10.0.0.7")},
        {"no port", 10, {}},
        {"port as text", 10, Bytes(netkit::CellType::Text, "80")},
        {"empty GUID", 12, Bytes(netkit::CellType::Text, "")},
    };
    for (const Case& c : cases) {
        Cells cells = HostRow();
        cells[c.cell] = c.value;
        HostData host;
        EXPECT_EQ(ReadRow(cells, host), HostRowResult::kMalformed) << c.name;
    }
    Cells cells = HostRow();
    // ReadRows counts the columns from this row, so the reply has 12 and the GUID column is
    // missing altogether.
    cells.pop_back();
    HostData host;
    EXPECT_EQ(ReadRow(cells, host), HostRowResult::kMalformed) << "a row without a GUID cell";
}

TEST(MasterServerHostList, EachRowIsReadFromItsOwnCells)
{
    Cells noName = HostRow();
    noName[5] = {};
    // 24 bytes are not whole slots, so this row loses its addresses but still reports the length.
    Cells second = HostRow(std::string(24, '1'));
    second[5] = Bytes(netkit::CellType::Text, "Second");
    std::vector<HostData> hosts;
    std::vector<std::uint32_t> addressBytes;
    // The first row is refused at cell 5 with later cells unread. If they were not skipped, the
    // next row would be read from the wrong place.
    const std::vector<HostRowResult> results = ReadRows({noName, second, HostRow()}, hosts, &addressBytes);
    EXPECT_EQ(results, (std::vector<HostRowResult>{HostRowResult::kMalformed, HostRowResult::kAcceptedWithoutAddresses,
                                                   HostRowResult::kAccepted}));
    EXPECT_EQ(hosts[1].gameName, "Second") << "a refused row's cells were passed over";
    EXPECT_EQ(addressBytes[1], 24u);
    EXPECT_EQ(hosts[2].guid, "1234");
}

TEST(MasterServerHostList, OptionalCellsFallBack)
{
    // None of the cells changed here is required, so a missing or unusable value falls back to an
    // empty string or 0.
    Cells cells = HostRow();
    cells[11] = {};                  // no comment
    cells[6] = Number(1e300);        // no int32 holds it
    cells[7] = Bytes(netkit::CellType::Text, "8");
    cells[8] = Number(0.5);          // non-zero is protected
    HostData host;
    ASSERT_EQ(ReadRow(cells, host), HostRowResult::kAccepted);
    EXPECT_EQ(host.comment, "");
    EXPECT_EQ(host.connectedPlayers, 0);
    EXPECT_EQ(host.playerLimit, 0);
    // Cutting 0.5 to an integer first would give 0 and lose the mark.
    EXPECT_TRUE(host.passwordProtected);
}

}  // namespace
