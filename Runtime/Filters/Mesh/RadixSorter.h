#pragma once

#include <cstdint>

#include "Runtime/Utilities/dynamic_array.h"

// Stable sort of 32-bit keys into a rank order (indices into the key array).
// Each sort starts from the ranks of the previous sort on the same sorter, so
// sorting by a secondary key and then by a primary key orders by (primary,
// secondary). Four byte passes, all four histograms made in one sweep; a
// pass whose byte is the same for every key is skipped, and keys already in
// order leave the ranks as they are.
class RadixSorter
{
public:
    explicit RadixSorter(MemLabelId label);

    // False, with the ranks unchanged, when the rank arrays cannot be had.
    // Signed keys order top bytes 128-255 (the negatives) first.
    bool Sort(const std::uint32_t* keys, std::uint32_t count, bool signedKeys);
    // Valid after a successful sort: count indices.
    const std::uint32_t* GetRanks() const { return m_Ranks.data(); }

private:
    bool PrepareRanks(std::uint32_t count);

    dynamic_array<std::uint32_t> m_Ranks;
    dynamic_array<std::uint32_t> m_Scratch;
    // Ranks carried over from the previous sort of the same count.
    bool m_RanksValid = false;
};
