/*
 * Codes table requests and query replies to bytes and back. The small Put and Read helpers handle
 * texts, cells and the header that queries and updates share, and each Write has a Read that takes
 * the same fields in the same order, less the id. Replies are read by TableReplyReader, which
 * walks the bytes once without storing cells; ReadQueryReply drives it to collect a whole table.
 * Views in a read reply point into the caller's bytes, while the requests own copies of theirs.
 */
#include "External/netkit/TableStore.h"

#include <algorithm>
#include <bit>

#include "External/netkit/PacketIds.h"
#include "External/netkit/WireBytes.h"

namespace netkit {

namespace {

// The length field and the byte count take the same 16-bit cast, so they agree whatever the text's
// size.
void PutText(std::vector<std::uint8_t>& out, std::string_view text)
{
    PutU16(out, std::uint16_t(text.size()));
    PutBytes(out, text.data(), std::uint16_t(text.size()));
}

bool ReadText(WireReader& in, std::string& text)
{
    const std::uint16_t length = in.U16();
    const std::uint8_t* bytes = in.Bytes(length);
    if (bytes == nullptr)
        return false;
    text.assign(reinterpret_cast<const char*>(bytes), length);
    return true;
}

void PutCell(std::vector<std::uint8_t>& out, const TableCell& cell)
{
    PutU8(out, std::uint8_t(cell.type));
    if (cell.type == CellType::Number) {
        // The double travels as its exact bit pattern, so 1.0 goes as 0x3FF0000000000000 and
        // nothing is lost to formatting.
        PutU64(out, std::bit_cast<std::uint64_t>(cell.number));
        return;
    }
    PutU32(out, std::uint32_t(cell.bytes.size()));
    PutBytes(out, cell.bytes.data(), cell.bytes.size());
}

// Runs the pointer-based cell reader on the bytes left, then moves the WireReader by as much as it
// took, so that both agree on where the next field starts.
bool ReadCell(WireReader& in, TableCellView& cell)
{
    const std::uint8_t* start = in.Cursor();
    const std::uint8_t* at = start;
    const bool read = ReadTableCellAt(at, start + in.Remaining(), cell);
    in.Bytes(std::size_t(at - start));
    return read;
}

// Copies the cell out of the message so that it outlives it. A not-set cell is refused here: an
// update names just the columns it gives a value, while a reply may have gaps.
bool ReadOwnedCell(WireReader& in, TableCell& cell)
{
    TableCellView view;
    if (!ReadCell(in, view) || !view.isSet)
        return false;
    cell.type = view.type;
    cell.number = view.number;
    cell.bytes.assign(view.data, view.data + view.length);
    return true;
}

void PutHeader(std::vector<std::uint8_t>& out, PacketId id, const TableVersion& version, const std::string& table,
               const std::string& password)
{
    PutU8(out, id);
    PutBytes(out, version.data(), version.size());
    PutText(out, table);
    PutText(out, password);
}

bool ReadHeader(WireReader& in, TableVersion& version, std::string& table, std::string& password)
{
    const std::uint8_t* bytes = in.Bytes(version.size());
    if (bytes == nullptr)
        return false;
    std::copy(bytes, bytes + version.size(), version.begin());
    return ReadText(in, table) && ReadText(in, password);
}

}  // namespace

TableCell TableCell::Binary(const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return {CellType::Binary, 0.0, {bytes, bytes + length}};
}

void Write(const TableQuery& query, std::vector<std::uint8_t>& out)
{
    PutHeader(out, ID_DATABASE_QUERY_REQUEST, query.version, query.table, query.password);
}

bool Read(const std::uint8_t* data, std::size_t length, TableQuery& query)
{
    WireReader in(data, length);
    return ReadHeader(in, query.version, query.table, query.password);
}

void Write(const TableRowUpdate& update, std::vector<std::uint8_t>& out)
{
    PutHeader(out, ID_DATABASE_UPDATE_ROW, update.version, update.table, update.password);
    PutU8(out, std::uint8_t(update.mode));
    PutU8(out, update.hasRowID ? 1 : 0);
    // Goes out even when hasRowID is false, which keeps the offsets of the later fields
    // independent of the flag.
    PutU32(out, update.rowID);
    PutU16(out, std::uint16_t(update.cells.size()));
    for (const NamedTableCell& cell : update.cells) {
        PutText(out, cell.column);
        PutCell(out, cell.cell);
    }
}

// On false the update may be partly filled, so its fields count only after true.
bool Read(const std::uint8_t* data, std::size_t length, TableRowUpdate& update)
{
    WireReader in(data, length);
    if (!ReadHeader(in, update.version, update.table, update.password))
        return false;
    update.mode = RowUpdateMode(in.U8());
    update.hasRowID = in.U8() != 0;
    update.rowID = in.U32();
    const std::uint16_t count = in.U16();
    // Drops cells left from an earlier read into the same object.
    update.cells.clear();
    // The count comes from the sender, so cells are added one at a time as they read instead of
    // being reserved up front.
    for (std::uint16_t i = 0; in.Ok() && i < count; ++i) {
        NamedTableCell& cell = update.cells.emplace_back();
        if (!ReadText(in, cell.column) || !ReadOwnedCell(in, cell.cell))
            return false;
    }
    return in.Ok();
}

// Removals carry no version, so they write table and password themselves instead of going through
// PutHeader.
void Write(const TableRowRemoval& removal, std::vector<std::uint8_t>& out)
{
    PutU8(out, ID_DATABASE_REMOVE_ROW);
    PutText(out, removal.table);
    PutText(out, removal.password);
    PutU32(out, removal.rowID);
}

bool Read(const std::uint8_t* data, std::size_t length, TableRowRemoval& removal)
{
    WireReader in(data, length);
    if (!ReadText(in, removal.table) || !ReadText(in, removal.password))
        return false;
    removal.rowID = in.U32();
    return in.Ok();
}

void WriteQueryReply(const StoredTable& table, std::vector<std::uint8_t>& out)
{
    PutU8(out, ID_DATABASE_QUERY_REPLY);
    PutU16(out, std::uint16_t(table.columns.size()));
    for (const std::string& column : table.columns)
        PutText(out, column);
    PutU32(out, std::uint32_t(table.rows.size()));
    for (const StoredTableRow& row : table.rows) {
        PutU32(out, row.rowID);
        for (std::size_t column = 0; column < table.columns.size(); ++column) {
            // A row shorter than the column list is filled up with one-byte not-set cells, because
            // the reader expects exactly one cell per column; cells beyond the columns are not
            // sent.
            if (column < row.cells.size() && row.cells[column].isSet)
                PutCell(out, row.cells[column].value);
            else
                PutU8(out, kNotSetCellKind);
        }
    }
}

TableReplyReader::TableReplyReader(const std::uint8_t* data, std::size_t length)
{
    WireReader in(data, length);
    const std::uint16_t columnCount = in.U16();
    for (std::uint16_t i = 0; in.Ok() && i < columnCount; ++i) {
        const std::uint16_t nameLength = in.U16();
        if (const std::uint8_t* name = in.Bytes(nameLength))
            m_Columns.emplace_back(reinterpret_cast<const char*>(name), nameLength);
    }
    m_RowsLeft = in.U32();
    // The smallest row is a 4-byte ID and one kind byte per column. With 2 columns that is 6
    // bytes, so 60 bytes left can hold 10 rows and a count of 11 fails. It is at least 4, so the
    // division is defined even with no columns.
    const std::size_t smallestRow = 4 + std::size_t(columnCount);
    if (!in.Ok() || m_RowsLeft > in.Remaining() / smallestRow) {
        Fail();
        return;
    }
    m_At = in.Cursor();
    m_End = m_At + in.Remaining();
}

bool TableReplyReader::NextRow()
{
    TableCellView skipped;
    // Cells have no row-wide length to jump by, so the unread ones must be parsed to find the next
    // row. A cell that fails sets m_CellsLeft to 0 through Fail, which ends this loop too.
    while (m_CellsLeft > 0)
        NextCell(skipped);
    if (!m_Ok || m_RowsLeft == 0)
        return false;
    if (std::size_t(m_End - m_At) < sizeof(std::uint32_t)) {
        Fail();
        return false;
    }
    m_RowID = LoadBigEndian<std::uint32_t>(m_At);
    m_At += sizeof(std::uint32_t);
    --m_RowsLeft;
    m_CellsLeft = std::uint16_t(m_Columns.size());
    return true;
}

// Clears both counters and moves to the end, so later NextRow and NextCell calls return false and
// Complete stays false.
void TableReplyReader::Fail()
{
    m_Ok = false;
    m_RowsLeft = 0;
    m_CellsLeft = 0;
    m_At = m_End;
}

// Collects the reply into flat arrays: cells follow each other row by row, so with 3 columns row 2
// starts at cell 6. The column names and cells point into data.
bool ReadQueryReply(const std::uint8_t* data, std::size_t length, TableReply& reply)
{
    reply.rowIDs.clear();
    reply.cells.clear();
    TableReplyReader reader(data, length);
    reply.columns.assign(reader.Columns().begin(), reader.Columns().end());
    while (reader.NextRow()) {
        reply.rowIDs.push_back(reader.RowID());
        TableCellView cell;
        while (reader.NextCell(cell))
            reply.cells.push_back(cell);
    }
    // NextRow and NextCell return false both at the end and on a failure; only Complete tells the
    // two apart.
    if (reader.Complete())
        return true;
    // Rows read before the failure are thrown away, so a caller never gets part of a table.
    reply.columns.clear();
    reply.rowIDs.clear();
    reply.cells.clear();
    return false;
}

}  // namespace netkit
