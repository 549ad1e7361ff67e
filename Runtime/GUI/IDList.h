#pragma once

#include <cstdint>

#include "Runtime/Utilities/dynamic_array.h"

// The native side of a managed IDList: the control identifiers one GUI owner
// asked for, in the order it asked, so the same sequence of hints gives the
// same identifiers pass after pass.
struct IDListState
{
    struct Entry
    {
        int hint;
        int id;
    };

    // Where the current GUI pass has got to in entries.
    int index = 0;
    dynamic_array<Entry> entries;
    // The pinned GC handle of the managed IDList bound to this record; 0 for none.
    std::uint32_t managedObject = 0;
};

namespace IDList
{
// The identifier for the next control with this hint: the one it had at this
// point of an earlier pass, else a new one from the global counter.
int CalculateNextFromHintList(IDListState& list, int hint);
// Moves the pass to the entry holding id; nothing when no later entry has it.
void SkipToControlID(IDListState& list, int id);
} // namespace IDList
