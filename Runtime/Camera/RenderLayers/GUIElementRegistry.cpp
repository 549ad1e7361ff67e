/*
 * Keeps the one registry in a function-local pointer, empty until Create and again after Destroy,
 * and plays queued joins and leaves into the element set.
 */
#include "Runtime/Camera/RenderLayers/GUIElementRegistry.h"

#include <memory>

namespace
{
std::unique_ptr<GUIElementRegistry>& Instance()
{
    static std::unique_ptr<GUIElementRegistry> registry;
    return registry;
}
} // namespace

GUIElementRegistry* GUIElementRegistry::Get()
{
    return Instance().get();
}

void GUIElementRegistry::Create()
{
    Instance() = std::make_unique<GUIElementRegistry>();
}

void GUIElementRegistry::Destroy()
{
    Instance().reset();
}

void GUIElementRegistry::ApplyPendingChanges()
{
    // Order decides: add 7 then remove 7 leaves 7 out, the reverse keeps it in.
    for (const Change& change : m_PendingChanges)
    {
        if (change.add)
            m_Elements.insert(change.instanceID);
        else
            m_Elements.erase(change.instanceID);
    }
    m_PendingChanges.clear();
}
