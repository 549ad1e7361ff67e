/*
 * Hands out view IDs in batches of equal size, where batch b covers the IDs from b * size up to
 * the next batch, so dividing an ID by the size finds its batch. Batches become free ranges, from
 * which Allocate takes single IDs in the order they were added. Reset sets the size all of this
 * rests on and drops earlier batches.
 */
#include "Runtime/Network/ViewIDAllocator.h"

#include <algorithm>

void ViewIDAllocator::Reset(int batchSize, int minimumAvailable, int serverPlayer, int ownPlayer)
{
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
    m_RequestedBatches = 0;
    m_BatchSize = batchSize;
    m_MinimumAvailable = minimumAvailable;
    m_ServerPlayer = serverPlayer;
    m_OwnPlayer = ownPlayer;
}

std::optional<std::uint32_t> ViewIDAllocator::GiveNextBatch(int player)
{
    const std::uint64_t batch = m_BatchOwners.size();
    // The batch's last ID must still be codable: with size 100 and 3 batches given, 399 is
    // checked, in 64 bits so that the product cannot wrap.
    if (m_BatchSize <= 0 || (batch + 1) * std::uint64_t(m_BatchSize) - 1 > kLargestCodableID)
        return std::nullopt;
    m_BatchOwners.push_back(player);
    return std::uint32_t(batch);
}

void ViewIDAllocator::AddBatch(std::uint32_t batch)
{
    const std::uint32_t size = std::uint32_t(m_BatchSize);
    // Batch 0 leaves out ID 0: with size 50 it offers 1 to 49.
    if (batch == 0)
        m_FreeRanges.push_back({1, size - 1});
    else
        m_FreeRanges.push_back({batch * size, size});
}

void ViewIDAllocator::AddReceivedBatch(std::uint32_t batch)
{
    // Recording the batch also switches GetOwner from the owner table to this list.
    m_OwnBatches.push_back(batch);
    m_FreeRanges.push_back({batch * std::uint32_t(m_BatchSize), std::uint32_t(m_BatchSize)});
}

int ViewIDAllocator::BatchesNeeded() const
{
    // Batches already requested count as available, so one shortage is not requested twice.
    std::int64_t available = std::int64_t(m_BatchSize) * m_RequestedBatches;
    for (const FreeRange& range : m_FreeRanges)
        available += range.count;
    if (available >= m_MinimumAvailable || m_BatchSize <= 0)
        return 0;
    // Rounds up: a minimum of 100 with 30 available and size 50 gives 69 / 50 + 1 = 2.
    return int((m_MinimumAvailable - available - 1) / m_BatchSize + 1);
}

NetworkViewID ViewIDAllocator::Allocate()
{
    if (m_FreeRanges.empty())
        return NetworkViewID::Unassigned();
    FreeRange& range = m_FreeRanges.front();
    const NetworkViewID id = NetworkViewID::Allocated(range.first);
    ++range.first;
    // The ID was copied out above because erasing invalidates `range`.
    if (--range.count == 0)
        m_FreeRanges.erase(m_FreeRanges.begin());
    return id;
}

int ViewIDAllocator::GetOwner(const NetworkViewID& id) const
{
    if (id.m_Type == NetworkViewID::kScene || m_BatchSize <= 0)
        return m_ServerPlayer;
    const std::uint32_t batch = id.m_ID / std::uint32_t(m_BatchSize);
    // With no received batches the table answers, and a batch never given out yields -1. Otherwise
    // any batch not in the list counts as the server's.
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    return std::find(m_OwnBatches.begin(), m_OwnBatches.end(), batch) != m_OwnBatches.end() ? m_OwnPlayer
                                                                                           : m_ServerPlayer;
}
