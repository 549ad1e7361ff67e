#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "Runtime/Utilities/MemoryPoolAllocator.h"

// Every GUI element of the engine by instance ID, ascending. Elements that
// join or leave only queue the change; the queue is applied, in order, when a
// GUI layer draws, so hit tests see the elements as they were last drawn.
class GUIElementRegistry
{
public:
    using InstanceIDs = std::set<int, std::less<int>, MemoryPoolAllocator<int>>;

    // Null outside the GUI layer class's lifetime.
    static GUIElementRegistry* Get();
    static void Create();
    static void Destroy();

    void QueueChange(bool add, int instanceID) { m_PendingChanges.push_back({add, instanceID}); }
    void ApplyPendingChanges();
    const InstanceIDs& GetElements() const { return m_Elements; }

private:
    struct Change
    {
        bool add;
        std::int32_t instanceID;
    };

    InstanceIDs m_Elements;
    std::vector<Change> m_PendingChanges;
};
