#pragma once
// The table store's wire coding: the client's requests (query, row update,
// row removal) and the service's query reply. Every field is big-endian;
// texts are a length and their bytes. Readers take the bytes after the id and
// check every count and length against what is left, so a short or hostile
// message fails to read instead of reading past its end.
//
// Query (75):   version[3], table, password
// Update (76):  version[3], table, password, u8 mode, u8 has row ID, u32 row
//               ID, u16 cell count, then per cell: column, cell
// Removal (77): table, password, u32 row ID
// Reply (78):   u16 column count, the column names, u32 row count, then per
//               row: u32 row ID and one cell per column
// A text is a u16 length and its bytes; a cell is a u8 kind (0 not set, 1
// number: the 8 bytes of a double, 2 text and 3 binary: a u32 length and the
// bytes).

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace netkit {

using TableVersion = std::array<std::uint8_t, 3>;

enum class CellType : std::uint8_t { Number = 1, Text = 2, Binary = 3 };
// The kind byte of a cell that holds nothing.
inline constexpr std::uint8_t kNotSetCellKind = 0;

// An owned cell value, as a row update carries it and a service stores it.
struct TableCell {
    CellType type = CellType::Number;
    double number = 0.0;
    std::vector<std::uint8_t> bytes;  // text or binary

    static TableCell Number(double value) { return {CellType::Number, value, {}}; }
    static TableCell Text(std::string_view text) { return {CellType::Text, 0.0, {text.begin(), text.end()}}; }
    static TableCell Binary(const void* data, std::size_t length);

    friend bool operator==(const TableCell&, const TableCell&) = default;
};

struct NamedTableCell {
    std::string column;
    TableCell cell;

    friend bool operator==(const NamedTableCell&, const NamedTableCell&) = default;
};

// Row-update modes.
enum class RowUpdateMode : std::uint8_t { Update = 0, UpdateOrAdd = 1, Add = 2 };

struct TableQuery {
    TableVersion version{};
    std::string table;
    std::string password;
};

struct TableRowUpdate {
    TableVersion version{};
    std::string table;
    std::string password;
    RowUpdateMode mode = RowUpdateMode::UpdateOrAdd;
    bool hasRowID = false;
    std::uint32_t rowID = 0;
    std::vector<NamedTableCell> cells;
};

struct TableRowRemoval {
    std::string table;
    std::string password;
    std::uint32_t rowID = 0;
};

// Each Write puts the id and the fields; each Read takes the bytes after the id.
void Write(const TableQuery& query, std::vector<std::uint8_t>& out);
bool Read(const std::uint8_t* data, std::size_t length, TableQuery& query);
void Write(const TableRowUpdate& update, std::vector<std::uint8_t>& out);
bool Read(const std::uint8_t* data, std::size_t length, TableRowUpdate& update);
void Write(const TableRowRemoval& removal, std::vector<std::uint8_t>& out);
bool Read(const std::uint8_t* data, std::size_t length, TableRowRemoval& removal);

// A whole table as a service keeps it: a row has one cell per column, a cell
// not set where it holds nothing.
struct StoredTableCell {
    bool isSet = false;
    TableCell value;
};
struct StoredTableRow {
    std::uint32_t rowID = 0;
    std::vector<StoredTableCell> cells;
};
struct StoredTable {
    std::vector<std::string> columns;
    std::vector<StoredTableRow> rows;
};

// The reply 78 with the table; a row's missing trailing cells go as not set.
void WriteQueryReply(const StoredTable& table, std::vector<std::uint8_t>& out);

// A cell of a read reply; text and binary point into the reply's bytes.
// Packed into 24 bytes: a long reply holds many.
struct TableCellView {
    const std::uint8_t* data = nullptr;
    double number = 0.0;
    std::uint32_t length = 0;
    bool isSet = false;
    CellType type = CellType::Number;
};

// A read reply. Valid while the bytes it was read from are.
struct TableReply {
    std::vector<std::string_view> columns;
    std::vector<std::uint32_t> rowIDs;
    std::vector<TableCellView> cells;  // row after row, one per column

    std::size_t RowCount() const { return rowIDs.size(); }
    std::span<const TableCellView> Row(std::size_t row) const
    {
        return {cells.data() + row * columns.size(), columns.size()};
    }
};

// Reads the bytes after the id of a reply 78; false (and the reply empty)
// when they are no whole table.
bool ReadQueryReply(const std::uint8_t* data, std::size_t length, TableReply& reply);

// A big-endian field at `bytes`.
template <typename T>
T LoadBigEndian(const std::uint8_t* bytes)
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

// A cell at `at`, its text or binary pointing into the bytes, `at` moved past
// it; false when it does not read before `end`. Every field of the cell is
// written, so a reused cell keeps nothing of its last value. This is the step
// a long host list spends its time in: plain pointers, one bounds check per
// field, each kind writing its whole cell at once.
[[gnu::always_inline]] inline bool ReadTableCellAt(const std::uint8_t*& at, const std::uint8_t* end, TableCellView& cell)
{
    if (at == end)
        return false;
    const std::uint8_t kind = *at++;
    const std::size_t left = std::size_t(end - at);
    if (kind == std::uint8_t(CellType::Number)) {
        if (left < sizeof(std::uint64_t))
            return false;
        cell = {nullptr, std::bit_cast<double>(LoadBigEndian<std::uint64_t>(at)), 0, true, CellType::Number};
        at += sizeof(std::uint64_t);
        return true;
    }
    if (kind == kNotSetCellKind) {
        cell = {};
        return true;
    }
    if (kind > std::uint8_t(CellType::Binary) || left < sizeof(std::uint32_t))
        return false;
    const std::uint32_t length = LoadBigEndian<std::uint32_t>(at);
    at += sizeof(std::uint32_t);
    if (left - sizeof(std::uint32_t) < length)
        return false;
    cell = {at, 0.0, length, true, CellType(kind)};
    at += length;
    return true;
}

// Reads the bytes after the id of a reply 78 in one pass, row after row and
// cell after cell, straight from the bytes: no cell is stored on the way, so
// a long host list costs its walk and no more. Every field is checked against
// the end; the first that does not read stops the reader. Valid while the
// bytes are.
class TableReplyReader {
public:
    // Reads the column names and the row count. A row count that the bytes
    // left cannot hold (each row takes its ID and a byte per cell at least)
    // fails at once, before any row is read.
    TableReplyReader(const std::uint8_t* data, std::size_t length);

    std::span<const std::string_view> Columns() const { return m_Columns; }
    // Moves to the next row, past the cells of this one not read. False after
    // the last row and once anything failed to read.
    bool NextRow();
    std::uint32_t RowID() const { return m_RowID; }
    // The row's next cell, its text or binary pointing into the bytes. False
    // when the row has no cell left, and when the cell does not read (which
    // fails the reader). Inlined, and on a copy of the position stored once:
    // a host row reads thirteen cells.
    [[gnu::always_inline]] bool NextCell(TableCellView& cell)
    {
        if (m_CellsLeft == 0)
            return false;
        --m_CellsLeft;
        const std::uint8_t* at = m_At;
        const bool read = ReadTableCellAt(at, m_End, cell);
        m_At = at;
        if (!read)
            Fail();
        return read;
    }
    // True once every row has been read, all of it whole.
    bool Complete() const { return m_Ok && m_RowsLeft == 0 && m_CellsLeft == 0; }

private:
    void Fail();

    std::vector<std::string_view> m_Columns;
    const std::uint8_t* m_At = nullptr;
    const std::uint8_t* m_End = nullptr;
    std::uint32_t m_RowsLeft = 0;
    std::uint32_t m_RowID = 0;
    std::uint16_t m_CellsLeft = 0;
    bool m_Ok = true;
};

}  // namespace netkit
