/*
 * Holds the player entries, a pool of reusable scope indexes and a version number that shows when
 * entries may have changed. Methods that can alter entries renew the version first; taking or
 * releasing a scope index does not. Lookups return the first match or null. Their pointers lead
 * into the table's own storage, so they must not be kept across Add, Remove or Clear.
 */
#include "Runtime/Network/NetworkPlayerTable.h"

#include <algorithm>
#include <utility>

namespace {

// Shared by every table, so no two tables ever show the same version.
std::uint64_t gLastPlayerTableVersion = 0;

}  // namespace

int NetworkPlayerTable::TakeScopeIndex()
{
    // Picks the lowest free index: with 0 and 2 in use it gives 1, and with 0 and 1 in use it
    // appends 2. The index is worked out before push_back, which can invalidate the iterator.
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
    // Indexes out of range, such as -1, are ignored.
    if (index >= 0 && index < int(m_ScopeIndexesInUse.size()))
        m_ScopeIndexesInUse[std::size_t(index)] = false;
}

void NetworkPlayerTable::Changed()
{
    m_Version = ++gLastPlayerTableVersion;
}

NetworkPlayerEntry& NetworkPlayerTable::Add(const NetworkPlayerEntry& entry)
{
    Changed();
    return m_Entries.emplace_back(entry);
}

void NetworkPlayerTable::Remove(int playerID)
{
    // The version moves on even if no entry has this ID.
    Changed();
    std::erase_if(m_Entries, [playerID](const NetworkPlayerEntry& entry) { return entry.playerID == playerID; });
}

void NetworkPlayerTable::Clear()
{
    Changed();
    m_Entries.clear();
    m_ScopeIndexesInUse.clear();
}

NetworkPlayerEntry* NetworkPlayerTable::FindToChange(int playerID)
{
    // Counted as a change up front, because the caller can write through the pointer unseen. Look
    // the entry up again for each later change, or the version will not show it.
    Changed();
    // std::as_const selects the const Find, so the search is written once; casting const away is
    // sound because this method is itself non-const.
    return const_cast<NetworkPlayerEntry*>(std::as_const(*this).Find(playerID));
}

const NetworkPlayerEntry* NetworkPlayerTable::Find(int playerID) const
{
    const auto found = std::find_if(m_Entries.begin(), m_Entries.end(),
                                    [playerID](const NetworkPlayerEntry& entry) { return entry.playerID == playerID; });
    return found != m_Entries.end() ? &*found : nullptr;
}

const NetworkPlayerEntry* NetworkPlayerTable::Find(const netkit::PeerAddress& address) const
{
    const auto found = std::find_if(m_Entries.begin(), m_Entries.end(),
                                    [&address](const NetworkPlayerEntry& entry) { return entry.address == address; });
    return found != m_Entries.end() ? &*found : nullptr;
}
