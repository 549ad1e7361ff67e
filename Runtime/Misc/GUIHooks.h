#pragma once

#include "Runtime/Misc/InstalledHooks.h"

// The immediate-mode GUI and its text caches.
class GUIHooks
{
public:
    virtual ~GUIHooks() = default;
    // Queued input events to the OnGUI behaviours.
    virtual void DispatchQueuedEvents() {}
    // One repaint event: the GUI draws.
    virtual void DispatchRepaint() {}
    virtual void CleanupTextMeshGenerators() {}
    // The dynamic-font cache ages its entries by this count.
    virtual void AdvanceFontCacheFrame() {}
};
