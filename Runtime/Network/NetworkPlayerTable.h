#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "External/netkit/PeerAddress.h"

// One connected peer: on a server each client, on a client the server.
struct NetworkPlayerEntry {
    int playerID = -1;
    // This player's slot in every view's scope and initial-state bits.
    int scopeIndex = 0;
    netkit::PeerAddress address;
    std::uint32_t receiveMask = 0xFFFFFFFFu;
    std::uint32_t sendMask = 0xFFFFFFFFu;
    // Set while the player's leaving is announced.
    bool disconnected = false;
    bool relayed = false;
    std::string guid;
};

// Group g is bit g; groups outside 0-31 have no bit. Inline: the send tick
// asks it of every synced view.
inline std::uint32_t GroupBit(int group)
{
    return group >= 0 && group < 32 ? 1u << group : 0u;
}

// The connected players in connection order, and the scope indexes in use:
// a new player takes the lowest free index, so a departed player's slot is
// reused before the views' bit sets grow.
class NetworkPlayerTable {
public:
    // The lowest index not in use, now marked used.
    int TakeScopeIndex();
    void ReleaseScopeIndex(int index);
    int GetScopeIndexCount() const { return int(m_ScopeIndexesInUse.size()); }

    NetworkPlayerEntry& Add(const NetworkPlayerEntry& entry);
    void Remove(int playerID);
    void Clear();

    // For changing the entry: the table's version moves on.
    NetworkPlayerEntry* FindToChange(int playerID);
    const NetworkPlayerEntry* Find(int playerID) const;
    const NetworkPlayerEntry* Find(const netkit::PeerAddress& address) const;
    const std::vector<NetworkPlayerEntry>& GetEntries() const { return m_Entries; }
    bool IsEmpty() const { return m_Entries.empty(); }
    // Moves on with every change of the entries and is never the same for two
    // tables, so what was worked out from a table can tell it is out of date.
    std::uint64_t GetVersion() const { return m_Version; }

private:
    void Changed();

    std::vector<NetworkPlayerEntry> m_Entries;
    std::uint64_t m_Version = 0;
    std::vector<bool> m_ScopeIndexesInUse;
};
