#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Runtime/Network/NetworkViewID.h"

// Hands out allocated view IDs from batches the server deals out, so every
// peer can name new views without asking first. A server records who owns
// each batch; a client only knows its own batches, and everything else is
// the server's.
class ViewIDAllocator {
public:
    static constexpr int kDefaultBatchSize = 50;
    static constexpr int kDefaultMinimumAvailable = 100;
    // The largest ID the view-ID coding can carry.
    static constexpr std::uint32_t kLargestCodableID = 536870911;

    void Reset(int batchSize, int minimumAvailable, int serverPlayer, int ownPlayer);

    // Server: batch n goes to the player; returns n. None when batch n would
    // hold an ID that no peer could be sent.
    std::optional<std::uint32_t> GiveNextBatch(int player);
    // Server: the batch's IDs become ready to hand out; batch 0 leaves out ID 0.
    void AddBatch(std::uint32_t batch);
    // Client: a batch the server gave us.
    void AddReceivedBatch(std::uint32_t batch);
    // How many more batches keep the free IDs (and those requested) at the minimum.
    int BatchesNeeded() const;
    // The unassigned ID when nothing is free.
    NetworkViewID Allocate();
    // -1 for an allocated ID in a batch nobody was given (server).
    int GetOwner(const NetworkViewID& id) const;

    void AddRequestedBatches(int count) { m_RequestedBatches += count; }
    // An unrequested batch from the server leaves nothing pending below 0.
    void RemoveRequestedBatch() { m_RequestedBatches -= m_RequestedBatches > 0 ? 1 : 0; }

    int GetBatchSize() const { return m_BatchSize; }
    int GetMinimumAvailable() const { return m_MinimumAvailable; }
    void SetMinimumAvailable(int minimum) { m_MinimumAvailable = minimum; }
    int GetRequestedBatches() const { return m_RequestedBatches; }
    const std::vector<int>& GetBatchOwners() const { return m_BatchOwners; }
    const std::vector<std::uint32_t>& GetOwnBatches() const { return m_OwnBatches; }

private:
    struct FreeRange {
        std::uint32_t first;
        std::uint32_t count;
    };

    int m_BatchSize = kDefaultBatchSize;
    int m_MinimumAvailable = kDefaultMinimumAvailable;
    int m_RequestedBatches = 0;
    int m_ServerPlayer = 0;
    int m_OwnPlayer = -1;
    std::vector<int> m_BatchOwners;
    std::vector<std::uint32_t> m_OwnBatches;
    std::vector<FreeRange> m_FreeRanges;
};
