/*
 * Checks the byte format of table requests and query replies by writing messages, reading them
 * back and reading damaged ones. A written message starts with its packet id, which the tests
 * compare first and then step over, since the readers take the body alone. Replies are read in two
 * ways: ReadQueryReply fills a whole TableReply, while TableReplyReader walks the same bytes row
 * by row. SampleReply supplies the bytes for both, so their results can be compared with the one
 * sample table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "External/netkit/PacketIds.h"
#include "External/netkit/TableStore.h"
#include "External/netkit/TableStoreClient.h"

namespace {

// Marks the value as set; the sample's unset cell is written as {} instead, whose isSet stays
// false.
netkit::StoredTableCell Stored(netkit::TableCell value)
{
    return {true, std::move(value)};
}

// Two columns, three rows: a number and a text, a row with its text unset, a
// row with a binary cell and one cell short.
netkit::StoredTable SampleTable()
{
    netkit::StoredTable table;
    table.columns = {"Players", "Name"};
    table.rows.push_back({7, {Stored(netkit::TableCell::Number(3)), Stored(netkit::TableCell::Text("Duel"))}});
    table.rows.push_back({9, {Stored(netkit::TableCell::Number(-1.5)), {}}});
    const std::uint8_t bytes[] = {0, 1, 2};
    // This row holds one cell for two columns, so that the tests can see the missing one read back
    // as unset.
    table.rows.push_back({12, {Stored(netkit::TableCell::Binary(bytes, 3))}});
    return table;
}

std::vector<std::uint8_t> SampleReply()
{
    std::vector<std::uint8_t> reply;
    netkit::WriteQueryReply(SampleTable(), reply);
    return reply;
}

// Takes exactly length bytes, because a cell's text is given by pointer and length, not by a
// closing zero.
std::string TextOf(const netkit::TableCellView& cell)
{
    return {reinterpret_cast<const char*>(cell.data), cell.length};
}

TEST(TableStore, RequestsReadBackAsWritten)
{
    const netkit::TableQuery query{{2, 0, 0}, "game", "secret"};
    std::vector<std::uint8_t> bytes;
    netkit::Write(query, bytes);
    ASSERT_EQ(bytes[0], netkit::ID_DATABASE_QUERY_REQUEST);
    netkit::TableQuery queryRead;
    ASSERT_TRUE(netkit::Read(bytes.data() + 1, bytes.size() - 1, queryRead));
    EXPECT_EQ(queryRead.version, query.version);
    EXPECT_EQ(queryRead.table, "game");
    EXPECT_EQ(queryRead.password, "secret");

    // Carries one cell of each kind. The binary one is 8 bytes long: the seven characters of the
    // address and the zero after them.
    const netkit::TableRowUpdate update{{2, 0, 0}, "game", "", netkit::RowUpdateMode::UpdateOrAdd, true, 41,
                                        {{"NAT", netkit::TableCell::Number(1)},
                                         {"Game name", netkit::TableCell::Text("Duel")},
                                         {"IP address", netkit::TableCell::Binary("1.2.3.4", 8)}}};
    // Cleared so that bytes[0] is the id of the new message and not of the one before.
    bytes.clear();
    netkit::Write(update, bytes);
    ASSERT_EQ(bytes[0], netkit::ID_DATABASE_UPDATE_ROW);
    netkit::TableRowUpdate updateRead;
    ASSERT_TRUE(netkit::Read(bytes.data() + 1, bytes.size() - 1, updateRead));
    EXPECT_EQ(updateRead.mode, netkit::RowUpdateMode::UpdateOrAdd);
    EXPECT_TRUE(updateRead.hasRowID);
    EXPECT_EQ(updateRead.rowID, 41u);
    // Compares names, kinds and contents of the cells in one go, so their order has to survive as
    // well.
    EXPECT_EQ(updateRead.cells, update.cells);

    bytes.clear();
    netkit::Write(netkit::TableRowRemoval{"game", "", 41}, bytes);
    ASSERT_EQ(bytes[0], netkit::ID_DATABASE_REMOVE_ROW);
    netkit::TableRowRemoval removalRead;
    ASSERT_TRUE(netkit::Read(bytes.data() + 1, bytes.size() - 1, removalRead));
    EXPECT_EQ(removalRead.table, "game");
    EXPECT_EQ(removalRead.rowID, 41u);
}

TEST(TableStore, ReplyReadsIntoRowsOfCells)
{
    const std::vector<std::uint8_t> bytes = SampleReply();
    ASSERT_EQ(bytes[0], netkit::ID_DATABASE_QUERY_REPLY);
    netkit::TableReply reply;
    ASSERT_TRUE(netkit::ReadQueryReply(bytes.data() + 1, bytes.size() - 1, reply));
    ASSERT_EQ(reply.columns, (std::vector<std::string_view>{"Players", "Name"}));
    ASSERT_EQ(reply.rowIDs, (std::vector<std::uint32_t>{7, 9, 12}));

    const auto first = reply.Row(0);
    EXPECT_EQ(first[0].type, netkit::CellType::Number);
    EXPECT_EQ(first[0].number, 3.0);
    EXPECT_EQ(first[1].type, netkit::CellType::Text);
    EXPECT_EQ(TextOf(first[1]), "Duel");
    EXPECT_EQ(reply.Row(1)[0].number, -1.5);
    EXPECT_FALSE(reply.Row(1)[1].isSet);
    const auto third = reply.Row(2);
    EXPECT_EQ(third[0].type, netkit::CellType::Binary);
    EXPECT_EQ(third[0].length, 3u);
    EXPECT_FALSE(third[1].isSet) << "a short row is filled with unset cells";

    // Two zero bytes of column count and four of row count make the smallest whole reply. It is
    // read into the reply that still holds three rows, so RowCount() also shows that the old ones
    // are dropped.
    const std::vector<std::uint8_t> empty = {0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(netkit::ReadQueryReply(empty.data(), empty.size(), reply)) << "no columns, no rows";
    EXPECT_EQ(reply.RowCount(), 0u);
}

TEST(TableStore, ReaderWalksRowsInOrderAndStopsAtACut)
{
    const std::vector<std::uint8_t> bytes = SampleReply();
    // Reads each row's first cell only: the rest are passed over.
    const auto firstCells = [](netkit::TableReplyReader& reader, std::vector<std::uint32_t>& rowIDs,
                               std::vector<netkit::CellType>& types) {
        netkit::TableCellView cell;
        while (reader.NextRow()) {
            rowIDs.push_back(reader.RowID());
            if (reader.NextCell(cell))
                types.push_back(cell.type);
        }
    };
    netkit::TableReplyReader reader(bytes.data() + 1, bytes.size() - 1);
    EXPECT_EQ(std::vector<std::string_view>(reader.Columns().begin(), reader.Columns().end()),
              (std::vector<std::string_view>{"Players", "Name"}));
    std::vector<std::uint32_t> rowIDs;
    std::vector<netkit::CellType> types;
    firstCells(reader, rowIDs, types);
    // Complete() is true although second cells were never asked for: NextRow() moves past whatever
    // is left of the current row.
    EXPECT_TRUE(reader.Complete());
    EXPECT_EQ(rowIDs, (std::vector<std::uint32_t>{7, 9, 12}));
    EXPECT_EQ(types, (std::vector<netkit::CellType>{netkit::CellType::Number, netkit::CellType::Number,
                                                     netkit::CellType::Binary}));

    // One byte less for the packet id and one more for the cut, which takes the last byte of the
    // last row. Row ID 12 stands before that byte and is still read.
    netkit::TableReplyReader cut(bytes.data() + 1, bytes.size() - 2);
    rowIDs.clear();
    types.clear();
    firstCells(cut, rowIDs, types);
    EXPECT_FALSE(cut.Complete());
    EXPECT_EQ(rowIDs, (std::vector<std::uint32_t>{7, 9, 12})) << "the rows before the cut were read";
    netkit::TableCellView cell;
    EXPECT_FALSE(cut.NextCell(cell)) << "a failed reader reads nothing more";

    // Stops after the first of three rows, so nothing has failed and yet the reply is not
    // complete.
    netkit::TableReplyReader oneRow(bytes.data() + 1, bytes.size() - 1);
    ASSERT_TRUE(oneRow.NextRow());
    EXPECT_TRUE(oneRow.NextCell(cell));
    EXPECT_TRUE(oneRow.NextCell(cell));
    EXPECT_EQ(TextOf(cell), "Duel");
    EXPECT_FALSE(oneRow.NextCell(cell)) << "no cell past the row's columns";
    EXPECT_FALSE(oneRow.Complete()) << "rows left";
}

TEST(TableStore, EveryCutOffReplyFailsAndLeavesItEmpty)
{
    const std::vector<std::uint8_t> bytes = SampleReply();
    // The whole body is bytes.size() - 1 long, so the last length tried is one byte short of it.
    // Each pass starts with a new reply, so nothing from a longer or shorter read can hide a
    // leftover.
    for (std::size_t length = 1; length + 1 < bytes.size(); ++length) {
        netkit::TableReply reply;
        EXPECT_FALSE(netkit::ReadQueryReply(bytes.data() + 1, length, reply)) << length;
        EXPECT_EQ(reply.RowCount(), 0u) << length;
        EXPECT_TRUE(reply.cells.empty()) << length;
    }
}

// The bodies are laid out by hand, high byte first: a 16-bit column count, each name as a 16-bit
// length and its characters, a 32-bit row count, then per row a 32-bit ID and its cells. In the
// first case five bytes follow the row count, far too few for the rows claimed, so a reader must
// not size its storage by the count alone.
TEST(TableStore, HostileCountsLengthsAndKindsAreRefused)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> body;
    };
    const Case cases[] = {
        // One column "A", then 0xFFFFFFFF rows in a few bytes.
        {"huge row count", {0, 1, 0, 1, 'A', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0}},
        // One row whose text cell claims 4 GB.
        {"huge cell length", {0, 1, 0, 1, 'A', 0, 0, 0, 1, 0, 0, 0, 1, 2, 0xFF, 0xFF, 0xFF, 0xFF, 'x'}},
        {"unknown cell kind", {0, 1, 0, 1, 'A', 0, 0, 0, 1, 0, 0, 0, 1, 9}},
        {"column name past the end", {0, 1, 0, 9, 'A'}},
        {"no rows after many columns", {0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        netkit::TableReply reply;
        // There is no packet id in these bodies, so they are passed from their first byte.
        EXPECT_FALSE(netkit::ReadQueryReply(c.body.data(), c.body.size(), reply)) << c.name;
        EXPECT_TRUE(reply.cells.empty()) << c.name;
    }
}

TEST(TableStore, CutOffRequestsFail)
{
    std::vector<std::uint8_t> bytes;
    netkit::Write(netkit::TableRowUpdate{{2, 0, 0}, "game", "", netkit::RowUpdateMode::UpdateOrAdd, false, 0,
                                         {{"Comment", netkit::TableCell::Text("hi")}}},
                  bytes);
    // Starts at length 0, an empty body, and ends one byte short of the full one.
    for (std::size_t length = 0; length + 1 < bytes.size(); ++length) {
        netkit::TableRowUpdate update;
        EXPECT_FALSE(netkit::Read(bytes.data() + 1, length, update)) << length;
    }
}

TEST(TableStore, ClientRefusesWhileDetached)
{
    // Never attached to a peer, so both requests report false to the caller.
    netkit::TableStoreClient client;
    EXPECT_FALSE(client.QueryTable({2, 0, 0}, "game", "", netkit::PeerAddress::FromOctets(127, 0, 0, 1, 23466), false));
    EXPECT_FALSE(client.RemoveRow("game", "", 1, netkit::PeerAddress::FromOctets(127, 0, 0, 1, 23466), false));
}

}  // namespace
