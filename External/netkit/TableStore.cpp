#include "External/netkit/TableStore.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "External/netkit/PacketIds.h"
#include "External/netkit/WireBytes.h"

namespace netkit {

namespace {

enum CellKind : std::uint8_t { kNotSet = 0 };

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
        PutU64(out, std::bit_cast<std::uint64_t>(cell.number));
        return;
    }
    PutU32(out, std::uint32_t(cell.bytes.size()));
    PutBytes(out, cell.bytes.data(), cell.bytes.size());
}

template <typename T>
T LoadBig(const std::uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::little) {
        if constexpr (sizeof(T) == 8)
            value = T(__builtin_bswap64(value));
        else
            value = T(__builtin_bswap32(value));
    }
    return value;
}

// A cell of a known kind at `at`, its value pointing into the bytes, `at`
// moved past it. Every field is written, so a reused cell keeps nothing of
// its last value. This is the loop a long host list spends its time in: it
// runs on plain pointers, one bounds check per field.
inline bool ReadCellAt(const std::uint8_t*& at, const std::uint8_t* end, TableCellView& cell)
{
    if (at == end)
        return false;
    const std::uint8_t kind = *at++;
    cell.isSet = kind != kNotSet;
    cell.type = cell.isSet ? CellType(kind) : CellType::Number;
    cell.number = 0.0;
    cell.data = nullptr;
    cell.length = 0;
    switch (kind) {
    case kNotSet:
        return true;
    case std::uint8_t(CellType::Number):
        if (std::size_t(end - at) < sizeof(std::uint64_t))
            return false;
        cell.number = std::bit_cast<double>(LoadBig<std::uint64_t>(at));
        at += sizeof(std::uint64_t);
        return true;
    case std::uint8_t(CellType::Text):
    case std::uint8_t(CellType::Binary):
        if (std::size_t(end - at) < sizeof(std::uint32_t))
            return false;
        cell.length = LoadBig<std::uint32_t>(at);
        at += sizeof(std::uint32_t);
        if (std::size_t(end - at) < cell.length)
            return false;
        cell.data = at;
        at += cell.length;
        return true;
    default:
        return false;
    }
}

bool ReadCell(WireReader& in, TableCellView& cell)
{
    const std::uint8_t* start = in.Cursor();
    const std::uint8_t* at = start;
    const bool read = ReadCellAt(at, start + in.Remaining(), cell);
    in.Bytes(std::size_t(at - start));
    return read;
}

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
    PutU32(out, update.rowID);
    PutU16(out, std::uint16_t(update.cells.size()));
    for (const NamedTableCell& cell : update.cells) {
        PutText(out, cell.column);
        PutCell(out, cell.cell);
    }
}

bool Read(const std::uint8_t* data, std::size_t length, TableRowUpdate& update)
{
    WireReader in(data, length);
    if (!ReadHeader(in, update.version, update.table, update.password))
        return false;
    update.mode = RowUpdateMode(in.U8());
    update.hasRowID = in.U8() != 0;
    update.rowID = in.U32();
    const std::uint16_t count = in.U16();
    update.cells.clear();
    for (std::uint16_t i = 0; in.Ok() && i < count; ++i) {
        NamedTableCell& cell = update.cells.emplace_back();
        if (!ReadText(in, cell.column) || !ReadOwnedCell(in, cell.cell))
            return false;
    }
    return in.Ok();
}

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
            if (column < row.cells.size() && row.cells[column].isSet)
                PutCell(out, row.cells[column].value);
            else
                PutU8(out, kNotSet);
        }
    }
}

bool ReadQueryReplyRows(const std::uint8_t* data, std::size_t length, std::vector<std::string_view>& columns,
                        std::vector<TableCellView>& rowCells, const TableRowHandler& onRow)
{
    columns.clear();
    WireReader in(data, length);
    const std::uint16_t columnCount = in.U16();
    for (std::uint16_t i = 0; in.Ok() && i < columnCount; ++i) {
        const std::uint16_t nameLength = in.U16();
        if (const std::uint8_t* name = in.Bytes(nameLength))
            columns.emplace_back(reinterpret_cast<const char*>(name), nameLength);
    }
    const std::uint32_t rowCount = in.U32();
    // Every row takes its ID and a byte per cell at least: a count that the
    // bytes left cannot hold is refused before any row is read.
    const std::size_t smallestRow = 4 + std::size_t(columnCount);
    if (!in.Ok() || rowCount > in.Remaining() / smallestRow)
        return false;
    rowCells.resize(columnCount);
    const std::span<TableCellView> cells(rowCells);
    const std::uint8_t* at = in.Cursor();
    const std::uint8_t* end = at + in.Remaining();
    for (std::uint32_t row = 0; row < rowCount; ++row) {
        if (std::size_t(end - at) < sizeof(std::uint32_t))
            return false;
        const std::uint32_t rowID = LoadBig<std::uint32_t>(at);
        at += sizeof(std::uint32_t);
        for (TableCellView& cell : cells)
            if (!ReadCellAt(at, end, cell))
                return false;
        onRow(rowID, cells);
    }
    return true;
}

bool ReadQueryReply(const std::uint8_t* data, std::size_t length, TableReply& reply)
{
    reply.rowIDs.clear();
    reply.cells.clear();
    std::vector<TableCellView> rowCells;
    const bool read = ReadQueryReplyRows(data, length, reply.columns, rowCells,
                                         [&reply](std::uint32_t rowID, std::span<const TableCellView> cells) {
                                             reply.rowIDs.push_back(rowID);
                                             reply.cells.insert(reply.cells.end(), cells.begin(), cells.end());
                                         });
    if (read)
        return true;
    reply.columns.clear();
    reply.rowIDs.clear();
    reply.cells.clear();
    return false;
}

}  // namespace netkit
