#pragma once

#include <algorithm>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/HaloManager.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// A fresh halo manager in the level's slot for as long as it lives; what held
// the slot before is put back.
class ScopedHaloManager
{
public:
    ScopedHaloManager() : m_Previous(GetGlobalManagerTable().managers[kHaloManagerSlot])
    {
        manager = NewTestObject<HaloManager>();
        SetGlobalManager(kHaloManagerSlot, manager);
    }
    ~ScopedHaloManager()
    {
        SetGlobalManager(kHaloManagerSlot, m_Previous);
        DestroySingleObject(manager);
    }
    ScopedHaloManager(const ScopedHaloManager&) = delete;
    ScopedHaloManager& operator=(const ScopedHaloManager&) = delete;

    // Null when no entry has that handle.
    const HaloEntry* Find(int handle) const
    {
        const auto& halos = manager->GetHalos();
        const auto found =
            std::find_if(halos.begin(), halos.end(), [handle](const HaloEntry& entry) { return entry.handle == handle; });
        return found != halos.end() ? &*found : nullptr;
    }

    HaloManager* manager;

private:
    Object* m_Previous;
};
