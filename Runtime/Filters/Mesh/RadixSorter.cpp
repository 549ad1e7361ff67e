/*
 * Sorts indices by their 32-bit keys with one counting pass per byte, from the lowest byte up.
 * PrepareRanks supplies the starting order; Sort then moves indices between m_Ranks and m_Scratch
 * while the keys stay where they are. The order stays in m_Ranks between calls, so later sorts
 * build on it.
 */
#include "Runtime/Filters/Mesh/RadixSorter.h"

#include <cstring>
#include <utility>

namespace
{
constexpr int kPasses = 4;
constexpr int kBuckets = 256;

std::uint32_t ByteOf(std::uint32_t key, int pass)
{
    return (key >> (8 * pass)) & 0xFFu;
}

bool InOrder(std::uint32_t previous, std::uint32_t next, bool signedKeys)
{
    return signedKeys ? static_cast<std::int32_t>(previous) <= static_cast<std::int32_t>(next) : previous <= next;
}
} // namespace

RadixSorter::RadixSorter(MemLabelId label) : m_Ranks(label), m_Scratch(label) {}

bool RadixSorter::PrepareRanks(std::uint32_t count)
{
    // Another count cannot reuse the old order, whose indices may lie outside the new key array,
    // so the ranks start again from 0, 1, 2.
    if (m_RanksValid && m_Ranks.size() == count)
        return true;
    if (!m_Ranks.SetSize(count) || !m_Scratch.SetSize(count))
    {
        m_RanksValid = false;
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        m_Ranks[i] = i;
    m_RanksValid = true;
    return true;
}

bool RadixSorter::Sort(const std::uint32_t* keys, std::uint32_t count, bool signedKeys)
{
    if (!PrepareRanks(count) || !m_Scratch.SetSize(count))
        return false;

    std::uint32_t histograms[kPasses][kBuckets] = {};
    bool sorted = true;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t key = keys[m_Ranks[i]];
        for (int pass = 0; pass < kPasses; ++pass)
            ++histograms[pass][ByteOf(key, pass)];
        if (i > 0 && sorted)
            sorted = InOrder(keys[m_Ranks[i - 1]], key, signedKeys);
    }
    if (sorted)
        return true;

    for (int pass = 0; pass < kPasses; ++pass)
    {
        const std::uint32_t* histogram = histograms[pass];
        if (histogram[ByteOf(keys[0], pass)] == count)
            continue;
        std::uint32_t offsets[kBuckets];
        std::uint32_t running = 0;
        // In the last pass of signed keys the negatives (top bit set) come first.
        const bool negativesFirst = signedKeys && pass == kPasses - 1;
        for (int step = 0; step < kBuckets; ++step)
        {
            // Signed order visits buckets 128 to 255, then 0 to 127: step 0 gives 128, step 128
            // gives 0.
            const int bucket = negativesFirst ? (step + 128) % kBuckets : step;
            offsets[bucket] = running;
            running += histogram[bucket];
        }
        for (std::uint32_t i = 0; i < count; ++i)
        {
            // Taking indices in rank order keeps keys with equal bytes in their earlier order,
            // which the passes over higher bytes rely on.
            const std::uint32_t index = m_Ranks[i];
            m_Scratch[offsets[ByteOf(keys[index], pass)]++] = index;
        }
        std::swap(m_Ranks, m_Scratch);
    }
    return true;
}
