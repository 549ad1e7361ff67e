#include "Runtime/Network/NetworkPlayerTable.h"

#include <algorithm>

std::uint32_t GroupBit(int group)
{
    return group >= 0 && group < 32 ? 1u << group : 0u;
}

int NetworkPlayerTable::TakeScopeIndex()
{
    const auto freeSlot = std::find(m_ScopeIndexesInUse.begin(), m_ScopeIndexesInUse.end(), false);
    const int index = int(freeSlot - m_ScopeIndexesInUse.begin());
    if (freeSlot == m_ScopeIndexesInUse.end())
        m_ScopeIndexesInUse.push_back(true);
    else
        *freeSlot = true;
    return index;
}

void NetworkPlayerTable::ReleaseScopeIndex(int index)
{
    if (index >= 0 && index < int(m_ScopeIndexesInUse.size()))
        m_ScopeIndexesInUse[std::size_t(index)] = false;
}

NetworkPlayerEntry& NetworkPlayerTable::Add(const NetworkPlayerEntry& entry)
{
    return m_Entries.emplace_back(entry);
}

void NetworkPlayerTable::Remove(int playerID)
{
    std::erase_if(m_Entries, [playerID](const NetworkPlayerEntry& entry) { return entry.playerID == playerID; });
}

void NetworkPlayerTable::Clear()
{
    m_Entries.clear();
    m_ScopeIndexesInUse.clear();
}

NetworkPlayerEntry* NetworkPlayerTable::Find(int playerID)
{
    const auto found = std::find_if(m_Entries.begin(), m_Entries.end(),
                                    [playerID](const NetworkPlayerEntry& entry) { return entry.playerID == playerID; });
    return found != m_Entries.end() ? &*found : nullptr;
}

const NetworkPlayerEntry* NetworkPlayerTable::Find(int playerID) const
{
    return const_cast<NetworkPlayerTable*>(this)->Find(playerID);
}

const NetworkPlayerEntry* NetworkPlayerTable::Find(const netkit::PeerAddress& address) const
{
    const auto found = std::find_if(m_Entries.begin(), m_Entries.end(),
                                    [&address](const NetworkPlayerEntry& entry) { return entry.address == address; });
    return found != m_Entries.end() ? &*found : nullptr;
}
