#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"

// Remembers which manager held a slot when a test put its own there, to put
// it back afterwards. Kept by instance ID: while out of its slot the manager
// is referenced by nothing, so an unused-asset pass a test runs may unload
// it, and it is then put back only as an empty slot.
class SavedGlobalManager
{
public:
    explicit SavedGlobalManager(int slot) : m_Slot(slot)
    {
        const Object* previous = GetGlobalManagerTable().managers[slot];
        m_InstanceID = previous != nullptr ? previous->GetInstanceID() : 0;
    }
    void Restore() const { SetGlobalManager(m_Slot, LookUpLoadedObject(m_InstanceID)); }

private:
    int m_Slot;
    int m_InstanceID;
};
