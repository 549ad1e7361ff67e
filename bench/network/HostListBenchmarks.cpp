// A master server's reply 78 of 1,000 hosts turned into host records as the
// interface does (row after row, each read, checked and copied), against
// a plain loop copying the same cell bytes into the same records from offsets
// found beforehand, in one run.

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "External/netkit/TableStore.h"
#include "Runtime/Network/HostData.h"
#include "Runtime/Network/MasterServerHostList.h"
#include "bench/support/BenchRatios.h"

namespace {

constexpr std::size_t kHosts = 1000;
// Addresses share one binary cell as fixed slots of this size, each text padded with zero bytes.
constexpr std::size_t kSlotBytes = 16;

// Pairs a value with a true flag. Cells 2 and 3 never pass through here and keep their default
// state.
netkit::StoredTableCell Stored(netkit::TableCell value)
{
    return {true, std::move(value)};
}

// The bytes after the id: the service's four cells, the eight a host
// registers (two addresses) and the GUID, per row.
std::vector<std::uint8_t> ReplyBody()
{
    netkit::StoredTable table;
    table.columns.resize(13);
    for (std::size_t i = 0; i < kHosts; ++i) {
        const std::string addresses = std::string("10.0.3.") + std::to_string(i % 250) +
                                      std::string(kSlotBytes - 7 - std::to_string(i % 250).size(), '\0') +
                                      "192.168.1.20" + std::string(4, '\0');
        netkit::StoredTableRow row{std::uint32_t(i + 1), std::vector<netkit::StoredTableCell>(13)};
        row.cells[0] = Stored(netkit::TableCell::Number(double(i + 1)));
        row.cells[1] = Stored(netkit::TableCell::Text("10.0.3.4"));
        row.cells[4] = Stored(netkit::TableCell::Number(1));
        row.cells[5] = Stored(netkit::TableCell::Text("Duel number " + std::to_string(i)));
        row.cells[6] = Stored(netkit::TableCell::Number(3));
        row.cells[7] = Stored(netkit::TableCell::Number(8));
        row.cells[8] = Stored(netkit::TableCell::Number(0));
        row.cells[9] = Stored(netkit::TableCell::Binary(addresses.data(), addresses.size()));
        row.cells[10] = Stored(netkit::TableCell::Number(25000));
        row.cells[11] = Stored(netkit::TableCell::Text("a friendly game"));
        row.cells[12] = Stored(netkit::TableCell::Text(std::to_string(1234567890123ull + i)));
        table.rows.push_back(std::move(row));
    }
    std::vector<std::uint8_t> bytes;
    netkit::WriteQueryReply(table, bytes);
    // Drops the leading id byte, as the row reader and the offsets in CellSpans both start right
    // after it.
    bytes.erase(bytes.begin());
    return bytes;
}

// The static keeps the bytes in place until the program ends, so the pointers that CellSpans takes
// into them stay valid.
const std::vector<std::uint8_t>& Body()
{
    static const std::vector<std::uint8_t> body = ReplyBody();
    return body;
}

void BM_HostRecordsFromReply(benchmark::State& state)
{
    const std::vector<std::uint8_t>& body = Body();
    // The records live across iterations, here and in the baseline, so after the first pass their
    // strings can reuse the storage they have.
    std::vector<HostData> records(kHosts);
    const std::string gameType = "game";
    for (auto _ : state) {
        HostData* record = records.data();
        netkit::TableReplyReader reader(body.data(), body.size());
        // Starts at zero for each reply and is then handed to every row of it.
        std::uint32_t addressBytes = 0;
        // The write position advances without a bound check, which relies on the reply holding no
        // more than kHosts rows.
        while (reader.NextRow())
            ReadHostRow(reader, gameType, *record++, addressBytes);
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kHosts));
}

// Where each cell's bytes lie, found once.
struct CellSpan {
    const std::uint8_t* data;
    std::uint32_t length;
};

// Reads eight big-endian bytes as a double and cuts it to int: 40 20 followed by six zero bytes is
// 8.0, giving 8. The length is not checked, so it may only be used on number cells.
int NumberAt(const std::uint8_t* bytes)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, bytes, sizeof bits);
    return int(std::bit_cast<double>(__builtin_bswap64(bits)));
}

// The casts come before the shifts because a byte promotes to int, where a value of 128 or more
// shifted by 24 would not fit.
std::uint32_t Big32(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

// Every cell's bytes, walked once in the reply's layout (13 unnamed columns).
std::vector<CellSpan> CellSpans(const std::vector<std::uint8_t>& body)
{
    std::vector<CellSpan> spans;
    // Skips 32 bytes ahead of the first row: 2, then 2 for each of the 13 columns, then 4.
    const std::uint8_t* at = body.data() + 2 + 13 * 2 + 4;
    for (std::size_t row = 0; row < kHosts; ++row) {
        at += 4;
        for (int cell = 0; cell < 13; ++cell) {
            const std::uint8_t kind = *at++;
            // Kind 0 has no bytes, kind 1 is an eight-byte number without a length, and the rest
            // carry a four-byte big-endian length first. An address cell has the length bytes 0,
            // 0, 0, 32. Nothing is checked against the end of the body, so this only suits the
            // reply built above.
            std::uint32_t length = kind == 0 ? 0 : kind == 1 ? 8 : Big32(at);
            if (kind > 1)
                at += 4;
            // Empty cells get a span too, so cell c of row r is at index 13 * r + c; cell 9 of row
            // 2 is span 35.
            spans.push_back({at, length});
            at += length;
        }
    }
    return spans;
}

void BM_CopyHostCells(benchmark::State& state)
{
    const std::vector<CellSpan> spans = CellSpans(Body());
    std::vector<HostData> records(kHosts);
    for (auto _ : state) {
        const CellSpan* cells = spans.data();
        for (HostData& host : records) {
            host.useNat = NumberAt(cells[4].data);
            host.gameType.assign("game");
            host.gameName.assign(reinterpret_cast<const char*>(cells[5].data), cells[5].length);
            host.connectedPlayers = NumberAt(cells[6].data);
            host.playerLimit = NumberAt(cells[7].data);
            host.passwordProtected = NumberAt(cells[8].data) != 0;
            // Records are reused, so without this each iteration would add two more addresses to
            // every host.
            host.ipAddresses.clear();
            for (std::uint32_t offset = 0; offset < cells[9].length; offset += kSlotBytes) {
                const char* slot = reinterpret_cast<const char*>(cells[9].data + offset);
                // strnlen ends at the first padding zero, or at 16 for a slot filled completely,
                // so it never runs into the next slot.
                host.ipAddresses.emplace_back(slot, strnlen(slot, kSlotBytes));
            }
            host.port = NumberAt(cells[10].data);
            host.comment.assign(reinterpret_cast<const char*>(cells[11].data), cells[11].length);
            host.guid.assign(reinterpret_cast<const char*>(cells[12].data), cells[12].length);
            cells += 13;
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kHosts));
}

BENCHMARK(BM_HostRecordsFromReply)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyHostCells)->Unit(benchmark::kMicrosecond);

const bool kRatio = RegisterBenchRatio("BM_HostRecordsFromReply", "BM_CopyHostCells");

}  // namespace
