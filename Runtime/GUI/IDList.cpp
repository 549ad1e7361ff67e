/*
 * Hands out control identifiers by searching forward from the pass's index for a matching hint, so
 * only entries not yet passed can be reused.
 */
#include "Runtime/GUI/IDList.h"

#include "Runtime/GUI/GUIState.h"

namespace IDList
{
int CalculateNextFromHintList(IDListState& list, int hint)
{
    for (std::size_t position = static_cast<std::size_t>(list.index); position < list.entries.size(); ++position)
    {
        const IDListState::Entry& entry = list.entries[position];
        if (entry.hint != hint)
            continue;
        // Entries stepped over are lost to this pass: a match at position 1 from index 0 leaves
        // the index at 2.
        list.index = static_cast<int>(position) + 1;
        if (entry.id != 0)
            return entry.id;
        break;
    }
    const int id = GetGUIGlobalState().nextControlID++;
    list.entries.push_back({hint, id});
    // With the index at the end, later requests append too until it is moved back.
    list.index = static_cast<int>(list.entries.size());
    return id;
}

void SkipToControlID(IDListState& list, int id)
{
    for (std::size_t position = static_cast<std::size_t>(list.index); position < list.entries.size(); ++position)
    {
        if (list.entries[position].id == id)
        {
            list.index = static_cast<int>(position);
            return;
        }
    }
}
} // namespace IDList
