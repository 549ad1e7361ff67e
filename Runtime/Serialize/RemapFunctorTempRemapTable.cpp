/*
 * Keeps the clone table as one array sorted by source ID. The insertion and both lookups share one
 * binary search, so they all depend on the ascending order that AddClonePair maintains.
 */
#include "Runtime/Serialize/RemapFunctorTempRemapTable.h"

#include <algorithm>
#include <cstring>

namespace
{
const ClonePair* LowerBoundOfSource(const CloneTable& table, int sourceID)
{
    return std::lower_bound(table.begin(), table.end(), sourceID,
                            [](const ClonePair& pair, int id) { return pair.sourceID < id; });
}
} // namespace

void AddClonePair(CloneTable& table, int sourceID, int cloneID)
{
    const std::size_t index = static_cast<std::size_t>(LowerBoundOfSource(table, sourceID) - table.begin());
    if (index < table.size() && table[index].sourceID == sourceID)
        return;
    // The place is held as an index because growing the array may move its storage. With sources
    // 2, 6, 8 and new source 4, the index is 1 and two pairs shift up.
    table.push_back(ClonePair{});
    std::memmove(table.data() + index + 1, table.data() + index, (table.size() - 1 - index) * sizeof(ClonePair));
    table[index] = ClonePair{sourceID, cloneID};
}

int LookUpCloneID(const CloneTable& table, int sourceID)
{
    const ClonePair* found = LowerBoundOfSource(table, sourceID);
    return found != table.end() && found->sourceID == sourceID ? found->cloneID : sourceID;
}

bool ContainsCloneSource(const CloneTable& table, int sourceID)
{
    const ClonePair* found = LowerBoundOfSource(table, sourceID);
    return found != table.end() && found->sourceID == sourceID;
}
