#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "External/netkit/TableStore.h"
#include "Runtime/Network/MasterServerHostList.h"

namespace {

netkit::TableCellView Number(double value)
{
    netkit::TableCellView cell;
    cell.isSet = true;
    cell.number = value;
    return cell;
}

netkit::TableCellView Bytes(netkit::CellType type, const std::string& bytes)
{
    netkit::TableCellView cell;
    cell.isSet = true;
    cell.type = type;
    cell.data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    cell.length = std::uint32_t(bytes.size());
    return cell;
}

// A row as the master server sends it; the texts must outlive the row.
struct Row {
    std::string name = "Duel";
    std::string addresses = std::string("10.0.0.7") + std::string(8, '\0');
    std::string comment = "hi";
    std::string guid = "1234";
    std::vector<netkit::TableCellView> cells;

    std::vector<netkit::TableCellView>& Cells()
    {
        cells = {Number(1), {}, {}, {}, Number(1), Bytes(netkit::CellType::Text, name), Number(2), Number(8),
                 Number(1), Bytes(netkit::CellType::Binary, addresses), Number(25000),
                 Bytes(netkit::CellType::Text, comment), Bytes(netkit::CellType::Text, guid)};
        return cells;
    }
};

TEST(MasterServerHostList, RowBecomesAHostRecord)
{
    Row row;
    HostData host;
    ASSERT_EQ(ReadHostRow(row.Cells(), "game", host), HostRowResult::kAccepted);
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
        Row row;
        row.addresses = c.cell;
        HostData host;
        EXPECT_EQ(ReadHostRow(row.Cells(), "game", host), c.result) << c.name;
        EXPECT_EQ(host.ipAddresses, c.addresses) << c.name;
        EXPECT_EQ(host.gameName, "Duel") << c.name << ": the record is kept";
    }
}

TEST(MasterServerHostList, MissingEmptyOrMistypedRequiredCellsRefuseTheRow)
{
    struct Case {
        const char* name;
        std::size_t cell;
        netkit::TableCellView value;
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
        Row row;
        row.Cells()[c.cell] = c.value;
        HostData host;
        EXPECT_EQ(ReadHostRow(row.cells, "game", host), HostRowResult::kMalformed) << c.name;
    }
    Row row;
    row.Cells().pop_back();
    HostData host;
    EXPECT_EQ(ReadHostRow(row.cells, "game", host), HostRowResult::kMalformed) << "a row without a GUID cell";
}

TEST(MasterServerHostList, OptionalCellsFallBack)
{
    Row row;
    row.Cells()[11] = {};                // no comment
    row.cells[6] = Number(1e300);        // no int32 holds it
    row.cells[7] = Bytes(netkit::CellType::Text, "8");
    row.cells[8] = Number(0.5);          // non-zero is protected
    HostData host;
    ASSERT_EQ(ReadHostRow(row.cells, "game", host), HostRowResult::kAccepted);
    EXPECT_EQ(host.comment, "");
    EXPECT_EQ(host.connectedPlayers, 0);
    EXPECT_EQ(host.playerLimit, 0);
    EXPECT_TRUE(host.passwordProtected);
}

}  // namespace
